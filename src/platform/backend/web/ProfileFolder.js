// The profile folder /profile in IndexedDB (emscripten's IDBFS): read back before main runs, written
// out on request (ProfileFolder.cpp) and when the page is hidden or left. A write-out copies the files
// that changed since the last one; what the last change before a closed tab could not write out in
// time is lost.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var folder = '/profile';
  var running = false, again = false, scheduled = false;
  function write() {
    scheduled = false;
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) err('zorblast: the profile could not be written to the browser storage: ' + error);
      if (again) { again = false; write(); }
    });
  }
  Module.zorblastProfile = {
    requestFlush: function () {
      if (scheduled) return;
      scheduled = true;
      setTimeout(write, 0);
    },
  };
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('profile');
  FS.syncfs(true, function (error) {
    if (error) err('zorblast: the profile could not be read from the browser storage: ' + error);
    removeRunDependency('profile');
  });
  // A hidden page may be closed without another event; pagehide is the last moment of a closed tab.
  document.addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') write(); });
  addEventListener('pagehide', write);
});
