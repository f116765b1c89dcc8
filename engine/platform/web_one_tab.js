// One game per browser (linked with --pre-js): two tabs playing would each write back their
// own idea of the save. The tab that plays holds a Web Lock; a tab that finds it taken shows
// "Tiltway is open in another tab" with a button that moves play to it: the playing tab stops
// the game (which saves, and the save is written through) and lets the lock go, and only then
// does the new tab read the save. A tab whose save was overtaken by another tab's writes stops
// the same way (web_platform.js).
Module['tiltwayOneTab'] = (function () {
  var lockName = 'tiltway-game';
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('tiltway') : null;
  var release = null;    // lets the held lock go
  var started = false;   // this tab read the save and runs (or ran) the game
  var running = false;   // the game's frames run in this tab
  var moving = false;    // the game stops because another tab plays now
  var notice = null;
  var spanish = (navigator.language || '').toLowerCase().indexOf('es') === 0;
  var self = {};

  function showNotice() {
    if (!notice) {
      notice = document.createElement('div');
      notice.id = 'tiltway-elsewhere';
      notice.style.cssText = 'position:fixed;inset:0;display:flex;flex-direction:column;align-items:center;' +
        'justify-content:center;gap:28px;background:#1d6fb8;color:#fff;font:24px sans-serif;text-align:center;' +
        'padding:20px;z-index:20';
      var text = document.createElement('div');
      text.textContent = spanish ? 'Tiltway está abierto en otra pestaña' : 'Tiltway is open in another tab';
      var button = document.createElement('button');
      button.id = 'tiltway-play-here';
      button.textContent = spanish ? 'Jugar aquí' : 'Play here';
      button.style.cssText = 'font:bold 24px sans-serif;padding:14px 36px;min-height:56px;border:0;border-radius:28px;' +
        'background:#2fbf65;color:#fff';
      button.addEventListener('click', self.playHere);
      notice.appendChild(text);
      notice.appendChild(button);
      document.body.appendChild(notice);
    }
    notice.style.display = 'flex';
  }

  // Holds the lock from now until the page goes or play moves away; `then` runs once it is held.
  function take(options, then) {
    navigator.locks.request(lockName, options, function (lock) {
      if (!lock) return showNotice();  // another tab plays
      if (started) return;  // this tab plays already, under an earlier request
      if (notice) notice.style.display = 'none';
      return new Promise(function (resolve) {
        release = resolve;
        then();
      });
    }).catch(function () {
      // Taken from this tab by force (steal): stop at once, writing nothing more.
      release = null;
      Module['tiltwaySaves'].stale = true;
      self.movedAway();
    });
  }

  var onStart = null;
  function begin() {
    started = true;
    sessionStorage.setItem('tiltway-playing', '1');
    var f = onStart;
    onStart = null;
    f();
  }

  // Called before the save is read; `then` reads it and starts the game.
  self.hold = function (then) {
    onStart = then;
    if (!navigator.locks) return begin();  // an older browser: one lock-free tab as before
    if (sessionStorage.getItem('tiltway-play-here')) {
      sessionStorage.removeItem('tiltway-play-here');
      return self.playHere();
    }
    if (sessionStorage.getItem('tiltway-playing')) {
      // This tab played before a reload: the lock is still its last page's until that page is
      // gone. (A copy of the tab carries the mark too: it says so if the wait goes on.)
      var held = false;
      take({}, function () { held = true; begin(); });
      setTimeout(function () { if (!held) showNotice(); }, 3000);
      return;
    }
    take({ifAvailable: true}, begin);
  };

  // The notice's button: play here.
  var asked = false;
  self.playHere = function () {
    if (asked) return;
    if (started) {  // this tab's game has stopped: start afresh, taking play over
      sessionStorage.setItem('tiltway-play-here', '1');
      return location.reload();
    }
    asked = true;
    if (channel) channel.postMessage('play-here');
    var held = false;
    take({}, function () { held = true; begin(); });
    // A playing tab that does not answer (frozen in the background) loses the lock by force.
    setTimeout(function () { if (!held && !started) take({steal: true}, begin); }, 4000);
  };

  // Play moves to another tab: stop the game, which saves; the lock goes once that is written.
  self.movedAway = function () {
    if (moving) return;
    moving = true;
    sessionStorage.removeItem('tiltway-playing');
    if (running && Module['tiltwayStopGame']) return Module['tiltwayStopGame']();
    self.closed();
  };

  // The game's frames stopped (its Quit, or play moved away).
  self.running = function (on) { running = on; };
  self.closed = function () {
    running = false;
    if (!moving) return false;
    Module['tiltwaySaves'].afterWrites(function () {
      if (release) release();
      release = null;
    });
    showNotice();
    return true;
  };

  if (channel) channel.onmessage = function (e) { if (e.data === 'play-here' && release) self.movedAway(); };
  return self;
})();
