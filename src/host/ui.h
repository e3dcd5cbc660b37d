// The UI object tree: nodes, their looks (text, image, button, text input), behaviours
// and the scene that owns them. Declarations only; the engine implements them.
//
// Coordinates: the root sits at the centre of the window, one unit is one device pixel,
// x grows to the right and y grows upwards. A node's rectangle is centred on its position.
// Draw order is sibling order: later siblings are drawn on top.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/math.h"
#include "host/resources.h"

namespace mirabu::host {

class Behaviour;
class Node;
class ParticleEffect;
class Scene;
struct Services;
class Task;
class Tweens;
class Time;

// Raised for faults of the installation: a missing template, an unknown behaviour or
// handler name, a required element missing from a template. The message names them.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using NodeId = std::uint64_t;  // never reused within a run; 0 means none

// A handle to a node that can tell when the node is gone. Use it for anything that
// outlives the current frame (a routine's capture, the open dialog, a tween's target).
class NodeHandle {
public:
    NodeHandle() = default;
    NodeHandle(Scene* scene, NodeId id) : scene_(scene), id_(id) {}
    Node* get() const;  // nullptr once the node was destroyed
    NodeId id() const { return id_; }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const NodeHandle& a, const NodeHandle& b) { return a.id_ == b.id_; }

private:
    Scene* scene_ = nullptr;  // borrowed
    NodeId id_ = 0;
};

// Shared by text and image: colour and a separate fade multiplier, so a cross-fade of the
// opacity never fights with colour tweens.
class Graphic {
public:
    virtual ~Graphic() = default;
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; ++revision_; }
    // Opacity multiplier driven by crossFadeAlpha, 1 at creation.
    float fadeAlpha() const { return fadeAlpha_; }
    void setFadeAlpha(float a) { fadeAlpha_ = a; fadeDuration_ = 0.0f; ++revision_; }
    // Moves fadeAlpha to `alpha` over `duration` seconds, in scaled game time unless
    // `ignoreTimeScale`. A duration of 0 applies at once.
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // Does a pointer stop here (and at the nodes above it) instead of reaching what lies under?
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }
    std::uint64_t revision() const { return revision_; }

    // Engine side: advance the fade. Returns true while it still runs.
    bool advanceFade(float scaledDt, float realDt);

protected:
    std::uint64_t revision_ = 0;  // bumped on every change that alters the look

private:
    Color color_{};
    float fadeAlpha_ = 1.0f;
    float fadeFrom_ = 1.0f;
    float fadeTo_ = 1.0f;
    float fadeDuration_ = 0.0f;  // seconds; 0 = no fade running
    float fadeElapsed_ = 0.0f;
    bool fadeRealTime_ = false;
    bool raycastTarget_ = true;
};

enum class TextAlign { Center, Left, Right };

class Text : public Graphic {
public:
    Text() { setRaycastTarget(false); }
    const std::string& text() const { return text_; }
    void setText(std::string t) { if (t != text_) { text_ = std::move(t); ++revision_; } }
    float fontSize() const { return fontSize_; }  // pixels before the node's world scale
    void setFontSize(float s) { if (s != fontSize_) { fontSize_ = s; ++revision_; } }
    bool bold() const { return bold_; }
    void setBold(bool b) { bold_ = b; ++revision_; }
    TextAlign align() const { return align_; }
    void setAlign(TextAlign a) { align_ = a; ++revision_; }
    Color outlineColor() const { return outlineColor_; }
    float outlineWidth() const { return outlineWidth_; }  // pixels; 0 = none
    void setOutline(Color c, float width) { outlineColor_ = c; outlineWidth_ = width; ++revision_; }

private:
    std::string text_;
    float fontSize_ = 40.0f;
    bool bold_ = false;
    TextAlign align_ = TextAlign::Center;
    Color outlineColor_{0, 0, 0, 0};
    float outlineWidth_ = 0.0f;
};

// A procedural look drawn by the renderer when an image shows no sprite: rounded panels,
// pills and circles with an optional vertical gradient, border and soft drop shadow.
struct Shape {
    enum class Kind { None, RoundRect, Ellipse };
    Kind kind = Kind::None;
    float radius = 0.0f;                  // corner radius in the node's own units
    Color fill = Color{1, 1, 1, 1};       // top of the gradient
    Color fillBottom = Color{1, 1, 1, 1}; // bottom; equal to fill for a flat colour
    Color stroke = Color{0, 0, 0, 0};
    float strokeWidth = 0.0f;
    float shadowOffset = 0.0f;            // downwards, in the node's own units; 0 = none
    Color shadowColor = Color{0, 0, 0, 0.25f};
    friend bool operator==(const Shape&, const Shape&) = default;
};

class Image : public Graphic {
public:
    SpriteId sprite() const { return sprite_; }
    void setSprite(SpriteId s) { sprite_ = s; ++revision_; }
    // Shown instead of `sprite` while set (0 = none).
    SpriteId overrideSprite() const { return overrideSprite_; }
    void setOverrideSprite(SpriteId s) { overrideSprite_ = s; ++revision_; }
    SpriteId shownSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
    const Shape& shape() const { return shape_; }
    void setShape(const Shape& s) { shape_ = s; ++revision_; }
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool p) { preserveAspect_ = p; ++revision_; }
    // The fraction of its drawn size at which a drawn picture (SVG) is rasterised, then
    // scaled up: for a large, soft backdrop, where a quarter of the pixels looks the same
    // and costs a quarter of the time. 1 = at its drawn size; kept within [0.1, 1].
    float rasterScale() const { return rasterScale_; }
    void setRasterScale(float k) {
        rasterScale_ = k >= 0.1f && k <= 1.0f ? k : k > 1.0f ? 1.0f : 0.1f;
        ++revision_;
    }

private:
    SpriteId sprite_ = 0;
    SpriteId overrideSprite_ = 0;
    Shape shape_{};
    bool preserveAspect_ = false;
    float rasterScale_ = 1.0f;
};

class Button {
public:
    using Listener = std::function<void()>;
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    void addListener(Listener l) { listeners_.push_back(std::move(l)); }
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    // Calls the listeners in order. A listener may destroy the button's node: the calls
    // work on a copy of the list.
    void press() const {
        auto copy = listeners_;
        for (auto& l : copy) l();
    }
    // True between a pointer-down on the button and the matching pointer-up (pressed look).
    bool held() const { return held_; }
    void setHeld(bool h) { held_ = h; }
    // Colour multiplied into the button's graphics while it is not interactable.
    Color disabledTint() const { return disabledTint_; }
    void setDisabledTint(Color c) { disabledTint_ = c; }

private:
    std::vector<Listener> listeners_;
    Color disabledTint_{0.6f, 0.6f, 0.6f, 0.75f};
    bool interactable_ = true;
    bool held_ = false;
};

// A one-line text field: focused by a tap, fed with the characters typed while focused.
class TextInput {
public:
    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
    int characterLimit() const { return characterLimit_; }  // 0 = none
    void setCharacterLimit(int n) { characterLimit_ = n; }
    bool focused() const { return focused_; }
    void setFocused(bool f) { focused_ = f; }
    // Engine side: typed characters (UTF-8) and backspace while focused.
    void type(std::string_view utf8);
    void erase();

private:
    std::string text_;
    std::string placeholder_;
    int characterLimit_ = 0;
    bool focused_ = false;
};

class Node {
public:
    Node(Scene& scene, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Identity
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    NodeId id() const { return id_; }
    NodeHandle handle() const;
    Scene& scene() const { return *scene_; }

    // Hierarchy. The parent owns its children; vector order is draw order.
    Node* parent() const { return parent_; }  // borrowed
    std::size_t childCount() const { return children_.size(); }
    Node& child(std::size_t i) const { return *children_.at(i); }
    // Appends as the last child (drawn on top) and returns it.
    Node& addChild(std::unique_ptr<Node> child);
    Node& createChild(std::string name);
    // Moves this node under `newParent` as its last child, keeping its local values.
    void setParent(Node& newParent);
    void moveToFirst();
    void moveToLast();
    // Moves this node so that it becomes child number `index` of its parent (clamped to
    // the last place).
    void moveToIndex(std::size_t index);
    std::size_t siblingIndex() const;
    // Depth-first search among the descendants (not this node); first match or nullptr.
    Node* find(std::string_view name) const;
    // Names joined by '/', each searched depth-first among the descendants of the
    // previous match; "name[k]" takes the k-th match counted from 0.
    Node* findPath(std::string_view path) const;

    // Visibility
    bool activeSelf() const { return active_; }
    void setActive(bool on);
    bool activeInHierarchy() const;

    // Transform
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec2 size() const { return size_; }  // the rectangle, in the node's own units
    void setSize(Vec2 s) { size_ = s; }
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 p);
    Vec3 worldScale() const;
    Rect worldRect() const;  // the rectangle in world pixels

    // Looks. Each node carries at most one of each; add* returns the existing one if any.
    Text* text() const { return text_.get(); }
    Image* image() const { return image_.get(); }
    Button* button() const { return button_.get(); }
    TextInput* textInput() const { return textInput_.get(); }
    ParticleEffect* particles() const { return particles_.get(); }
    Text& addText();
    Image& addImage();
    Button& addButton();
    TextInput& addTextInput();
    ParticleEffect& addParticles();

    // Behaviours, called in the order they were added.
    template <class T, class... Args>
    T& addBehaviour(Args&&... args) {
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *b;
        attachBehaviour(std::move(b));
        return ref;
    }
    template <class T>
    T* behaviour() const {
        for (auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    // First behaviour of this type in this node or its descendants, depth-first.
    template <class T>
    T* findBehaviour() const {
        if (auto* t = behaviour<T>()) return t;
        for (auto& c : children_)
            if (auto* t = c->findBehaviour<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
    void attachBehaviour(std::unique_ptr<Behaviour> b);

    // Lifetime. Destruction is deferred to the end of the frame; from the call on the node
    // is dead: its behaviours get no more calls, its tweens and routines stop, and handles
    // to it and its descendants read as gone.
    void destroy();
    bool destroyed() const { return destroyed_; }

    // Engine side.
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    std::unique_ptr<Node> detach();  // removes from the parent and hands over ownership

private:
    void markDestroyed();

    Scene* scene_;  // borrowed; outlives every node
    NodeId id_;
    std::string name_;
    Node* parent_ = nullptr;  // borrowed
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    std::unique_ptr<Text> text_;
    std::unique_ptr<Image> image_;
    std::unique_ptr<Button> button_;
    std::unique_ptr<TextInput> textInput_;
    std::unique_ptr<ParticleEffect> particles_;
    Vec3 localPosition_{};
    Vec3 localScale_{1, 1, 1};
    Vec2 size_{100, 100};
    bool active_ = true;
    bool destroyed_ = false;
};

// Game logic attached to a node. The engine calls the hooks; the public entry points do
// the bookkeeping first, so an override never has to call a base version.
class Behaviour {
public:
    virtual ~Behaviour() = default;
    Node& node() const { return *node_; }
    Scene& scene() const;
    Services& host() const;
    // Starts a routine owned by this behaviour's node: it stops when the node dies.
    void startRoutine(Task task);
    // The element of this behaviour's node found by name among its descendants; throws
    // TemplateError naming the behaviour and the element when it is missing.
    Node& element(std::string_view name) const;
    template <class T>
    T& elementBehaviour(std::string_view name) const {
        Node& n = element(name);
        if (T* t = n.behaviour<T>()) return *t;
        throw TemplateError("element '" + std::string(name) + "' lacks the expected behaviour");
    }

    // Engine side.
    void attach(Node& node) { node_ = &node; }
    void create();
    void startIfNeeded();
    void update();
    void pointerDown();
    void destroyed();
    bool started() const { return started_; }

protected:
    virtual void onCreate() {}       // the whole template is built and bound
    virtual void onStart() {}        // once, before the first frame in which it is shown
    virtual void onUpdate() {}       // each frame while shown
    virtual void onPointerDown() {}  // pointer went down on the node (or a child without a handler)
    virtual void onDestroy() {}

private:
    Node* node_ = nullptr;  // borrowed: the node owns this behaviour
    bool created_ = false;
    bool started_ = false;
    bool dead_ = false;
};

// The tree's owner and the game's entry to the engine services.
class Scene {
public:
    virtual ~Scene() = default;
    virtual Node& root() = 0;
    virtual Services& services() = 0;
    virtual Node* resolve(NodeId id) = 0;  // nullptr when dead or unknown
    // Builds the template's tree (its behaviours created and handlers bound), unattached.
    // Throws TemplateError when the template is missing or faulty.
    virtual std::unique_ptr<Node> instantiate(std::string_view templateName) = 0;
    // Instantiates and appends under `parent` as its last child.
    virtual Node& instantiate(std::string_view templateName, Node& parent) = 0;
    // The engine services (also reachable through services()).
    virtual Tweens& tweens() = 0;
    virtual Time& time() = 0;
    virtual Resources& resources() = 0;
    // Engine side: allocates the id of a new node.
    virtual NodeId registerNode(Node& node) = 0;
    virtual void unregisterNode(NodeId id) = 0;
    // Engine side: a routine is handed to the routine runner for its owner node.
    virtual void adoptRoutine(NodeId owner, Task task) = 0;
};

}  // namespace mirabu::host
