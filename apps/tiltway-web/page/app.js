// The page as an installed app: its service worker (sw.js) keeps this build for offline play,
// and the browser is asked, once the player starts, to keep the saved game (IndexedDB) even
// when it runs short of space.
if ('serviceWorker' in navigator && window.isSecureContext)
  navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('tiltway: no offline copy: ' + e); });

(function () {
  function keepSavedGame() {
    removeEventListener('pointerdown', keepSavedGame, true);
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persisted().then(function (kept) {
      return kept || navigator.storage.persist();
    }).then(function (kept) {
      if (!kept) console.log('tiltway: the browser may still clear the saved game when short of space');
    }).catch(function () {});
  }
  // The first touch or click, the player's own gesture, which some browsers want before they ask.
  addEventListener('pointerdown', keepSavedGame, true);
})();
