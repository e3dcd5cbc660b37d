// Runs before the game's main().

// The game reads its sounds and pictures from the file system; the browser's own decoding
// of each as the page's content is unpacked would be work that nothing uses.
Module["noAudioDecoding"] = true;
Module["noImageDecoding"] = true;

// The player's store is read from IndexedDB as soon as the code is in, beside the
// unpacking of the content, and main() waits for it. Not earlier: the read writes into the
// page's memory, which exists only once the code has arrived. Nor before this tab is the
// one that plays (the page's shell): the tab that played before has saved by then.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  addRunDependency("mirabu-store");
  // A tab that gave the game up saves nothing more; one whose save is under way gives the
  // game up once it is written.
  var syncfs = FS.syncfs;
  var saving = 0;
  var whenSaved = [];
  FS.syncfs = function (populate, callback) {
    if (!populate && Module["mirabuTabLost"]) {
      setTimeout(function () { callback(new Error("the game is open in another tab")); }, 0);
      return;
    }
    saving++;
    syncfs.call(FS, populate, function (err) {
      saving--;
      callback(err);
      while (!saving && whenSaved.length) whenSaved.shift()();
    });
  };
  Module["mirabuWhenSaved"] = function (then) {
    if (saving) whenSaved.push(then);
    else then();
  };
  var read = function () {
    try { FS.mkdir("/data"); } catch (e) {}
    FS.mount(IDBFS, {}, "/data");
    FS.syncfs(true, function (err) {
      if (err) console.warn("mirabu: reading IndexedDB failed", err);
      Module["mirabuStoreRead"] = !err;
      removeRunDependency("mirabu-store");
    });
  };
  if (Module["mirabuWhenPlaying"]) Module["mirabuWhenPlaying"](read);
  else read();
});
