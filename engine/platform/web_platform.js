// The page side of the web build's platform (linked with --pre-js): the saved game lives in the
// browser's IndexedDB. Before main() runs, and once this tab may play (web_one_tab.js), the data
// folder the game uses on every device ($XDG_DATA_HOME/tiltway) is mounted there and filled with
// what the browser kept; the game writes it back after each save (web_platform.cpp).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var saves = Module['tiltwaySaves'];
  ENV['XDG_DATA_HOME'] = '/save';
  FS.mkdir('/save');
  FS.mkdir(saves.folder);
  FS.mount(IDBFS, {}, saves.folder);
  addRunDependency('tiltway-saved-game');
  Module['tiltwayOneTab'].hold(function () {
    FS.syncfs(true, function (err) {
      if (err) console.warn('tiltway: the saved game could not be read from the browser: ' + err);
      saves.loaded();
      removeRunDependency('tiltway-saved-game');
    });
  });
});

// Writing the saved game back: every file of the data folder in one IndexedDB transaction,
// begun as soon as the game has saved (the same task), so a save is on its way to the disk
// before anything else can happen to the page. A number in the folder ("generation") counts the
// writes: a tab writes only over the save it loaded or wrote itself, so no tab ever puts back
// a save older than the stored one (another tab that took over play wrote since); such a tab
// stops writing and says the game moved (web_one_tab.js). Module.tiltwayWrites counts the
// writes under way (a page can wait for 0 before it closes or reloads).
Module['tiltwayWrites'] = 0;
Module['tiltwaySaves'] = (function () {
  var self = {folder: '/save/tiltway', generation: 0, stale: false};
  var generationFile = self.folder + '/generation';
  var known = {};  // the folder's files as the browser holds them
  var writing = false, again = false, waiting = [];

  function files() {
    return FS.readdir(self.folder).filter(function (n) {
      return n !== '.' && n !== '..' && FS.isFile(FS.stat(self.folder + '/' + n).mode);
    });
  }
  function number(bytes) { return bytes ? Number(new TextDecoder().decode(bytes)) || 0 : 0; }

  self.loaded = function () {
    files().forEach(function (n) { known[self.folder + '/' + n] = true; });
    try { self.generation = number(FS.readFile(generationFile)); } catch (e) { self.generation = 0; }
  };

  function finished(err) {
    if (err) console.warn('tiltway: the saved game could not be written to the browser: ' + err);
    writing = false;
    Module['tiltwayWrites']--;
    if (again && !self.stale) return self.write();
    if (Module['tiltwayWrites'] === 0) waiting.splice(0).forEach(function (f) { f(); });
  }

  self.write = function () {
    if (self.stale) return;
    if (writing) { again = true; return; }
    writing = true;
    again = false;
    Module['tiltwayWrites']++;
    IDBFS.getDB(self.folder, function (err, db) {
      if (err) return finished(err);
      var tx;
      try { tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite'); } catch (e) { return finished(e); }
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      var done = false;
      tx.oncomplete = function () { if (!done) { done = true; self.generation = next; finished(null); } };
      tx.onabort = tx.onerror = function (e) {
        if (e && e.preventDefault) e.preventDefault();
        if (!done) { done = true; finished(self.stale ? null : tx.error || 'the write was stopped'); }
      };
      var next = self.generation + 1;
      var asked = store.get(generationFile);
      asked.onsuccess = function () {
        if (number(asked.result && asked.result.contents) !== self.generation) {
          self.stale = true;  // another tab saved since this one loaded
          tx.abort();
          Module['tiltwayOneTab'].movedAway();
          return;
        }
        FS.writeFile(generationFile, String(next));
        var now = files();
        now.forEach(function (n) {
          var path = self.folder + '/' + n;
          IDBFS.loadLocalEntry(path, function (e, entry) { if (!e) store.put(entry, path); });
          known[path] = true;
        });
        Object.keys(known).forEach(function (path) {
          if (now.indexOf(path.slice(self.folder.length + 1)) < 0) {
            store.delete(path);
            delete known[path];
          }
        });
      };
    });
  };

  // Runs `then` once no write is under way.
  self.afterWrites = function (then) {
    if (Module['tiltwayWrites'] === 0) then(); else waiting.push(then);
  };
  return self;
})();
Module['tiltwayWriteSavedGame'] = function () { Module['tiltwaySaves'].write(); };
