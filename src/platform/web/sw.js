// The page's service worker: the game starts and plays without a network once it has been
// visited. Each build's files are kept in a cache of its own, named by its version: what
// the menu needs is kept when this worker installs (those files are in the browser's HTTP
// cache by then, so nothing is downloaded twice), the sounds and the level pictures when
// the page asks, after its menu shows. A new build's worker waits until a page starts,
// which lets it take over before the game is loaded (never in the middle of a level); the
// caches of older builds are removed then. Only this page's own files are kept: the
// replies of the game's servers pass by untouched.
"use strict";
const BUILD = "@MIRABU_BUILD@";  // {version, core: [paths], late: [paths]}, written by the build
const CACHE = "mirabu-" + BUILD.version;
const scope = new URL(self.registration.scope);
const url = p => new URL(p, scope).href;
const kept = new Set([...BUILD.core, ...BUILD.late].map(url));
const late = new Set(BUILD.late.map(url));

self.addEventListener("install", event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(BUILD.core)));
});

self.addEventListener("activate", event => {
  event.waitUntil(caches.keys()
      .then(names => Promise.all(names.filter(n => n.startsWith("mirabu-") && n !== CACHE).map(n => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// Fetches what is missing of the sounds and pictures, a few at a time; tells the pages when
// all are kept.
let keeping = null;
async function keepLate() {
  const cache = await caches.open(CACHE);
  const missing = [];
  for (const p of BUILD.late)
    if (!await cache.match(url(p))) missing.push(p);
  let next = 0, failed = 0;
  async function worker() {
    while (next < missing.length) {
      const p = missing[next++];
      try {
        // Marked, so that a server's log can tell this background copy from the game's asks.
        const reply = await fetch(new Request(url(p), {headers: {"X-Mirabu-Fetch": "keep"}}));
        if (reply.ok) await cache.put(url(p), reply);
        else failed++;
      } catch (e) {
        failed++;
      }
    }
  }
  await Promise.all([worker(), worker(), worker(), worker()]);
  return {kept: BUILD.late.length - failed, of: BUILD.late.length};
}

self.addEventListener("message", event => {
  const what = event.data && event.data.type;
  if (what === "take-over") {
    self.skipWaiting();
  } else if (what === "keep-late") {
    if (!keeping) keeping = keepLate().finally(() => { keeping = null; });
    event.waitUntil(keeping.then(result => self.clients.matchAll().then(pages => {
      for (const page of pages) page.postMessage({type: "late-kept", version: BUILD.version, ...result});
    })));
  }
});

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET") return;
  const address = new URL(request.url);
  if (address.origin !== scope.origin) return;
  // A visit's address carries the game's options (?seed=5): the page is the same file.
  const page = request.mode === "navigate" && (address.pathname === scope.pathname ||
                                               address.pathname === scope.pathname + "index.html");
  const key = page ? url("index.html") : address.origin + address.pathname;
  if (!kept.has(key)) return;
  event.respondWith(caches.open(CACHE).then(async cache => {
    // The sounds and pictures are asked of the network first, so that a page online sees
    // what it asks for; the cache answers when the network does not.
    if (late.has(key)) {
      try {
        const reply = await fetch(request);
        if (reply.ok) {
          cache.put(key, reply.clone());
          return reply;
        }
      } catch (e) {
        // offline: the kept copy below
      }
      return (await cache.match(key)) || Response.error();
    }
    return (await cache.match(key)) || fetch(request);
  }));
});
