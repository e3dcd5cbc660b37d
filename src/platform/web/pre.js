// Runs before the game's main().

// The game reads its sounds and pictures from the file system; the browser's own decoding
// of each as the page's content is unpacked would be work that nothing uses.
Module["noAudioDecoding"] = true;
Module["noImageDecoding"] = true;

// The player's store is read from IndexedDB as soon as the code is in, beside the
// unpacking of the content, and main() waits for it. Not earlier: the read writes into the
// page's memory, which exists only once the code has arrived.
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
