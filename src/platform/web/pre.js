// Runs before the game's main(): the player's store is read from IndexedDB while the
// page's code and content are still downloading, rather than after.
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
