// The page side of the web build's platform (linked with --pre-js): the saved game lives in the
// browser's IndexedDB. Before main() runs, the data folder the game uses on every device
// ($XDG_DATA_HOME/tiltway) is mounted there and filled with what the browser kept; the game
// writes it back after each save (web_platform.cpp).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var root = '/save';
  ENV['XDG_DATA_HOME'] = root;
  FS.mkdir(root);
  FS.mkdir(root + '/tiltway');
  FS.mount(IDBFS, {}, root + '/tiltway');
  addRunDependency('tiltway-saved-game');
  FS.syncfs(true, function (err) {
    if (err) console.warn('tiltway: the saved game could not be read from the browser: ' + err);
    removeRunDependency('tiltway-saved-game');
  });
});

// After each save: the data folder back to IndexedDB. Module.tiltwayWrites counts the writes
// under way (a page can wait for 0 before it closes or reloads).
Module['tiltwayWrites'] = 0;
Module['tiltwayWriteSavedGame'] = function () {
  Module['tiltwayWrites']++;
  FS.syncfs(false, function (err) {
    Module['tiltwayWrites']--;
    if (err) console.warn('tiltway: the saved game could not be written to the browser: ' + err);
  });
};
