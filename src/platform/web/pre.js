// Runs before the game's main(): the player's store is read from IndexedDB while the
// page's code and content are still downloading, rather than after.

// The game reads its sounds and pictures from the file system; the browser's own decoding
// of each as the page's content is unpacked would be work that nothing uses.
Module["noAudioDecoding"] = true;
Module["noImageDecoding"] = true;

Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  addRunDependency("mirabu-store");
  try { FS.mkdir("/data"); } catch (e) {}
  FS.mount(IDBFS, {}, "/data");
  FS.syncfs(true, function (err) {
    if (err) console.warn("mirabu: reading IndexedDB failed", err);
    Module["mirabuStoreRead"] = !err;
    removeRunDependency("mirabu-store");
  });
});
