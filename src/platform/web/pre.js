// Runs before the game's main().

// The game reads its sounds and pictures from the file system; the browser's own decoding
// of each as the page's content is unpacked would be work that nothing uses.
Module["noAudioDecoding"] = true;
Module["noImageDecoding"] = true;

// The player's store is read from IndexedDB while the page's code and content are still
// downloading, rather than after: this runs once the script has set up its file system,
// before it waits for the code, and main() waits for the read.
Module["preInit"] = Module["preInit"] || [];
Module["preInit"].push(function () {
  addRunDependency("mirabu-store");
  try { FS.mkdir("/data"); } catch (e) {}
  FS.mount(IDBFS, {}, "/data");
  FS.syncfs(true, function (err) {
    if (err) console.warn("mirabu: reading IndexedDB failed", err);
    Module["mirabuStoreRead"] = !err;
    removeRunDependency("mirabu-store");
  });
});
