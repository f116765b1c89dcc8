// The page side of the game's text entry (linked with --pre-js; web_text_entry.cpp): a phone's
// browser opens its keyboard only for an editable element focused in the handler of the tap
// itself. So the game tells, after each frame, the text fields a tap reaches (fractions of the
// canvas); a tap that ends on one lays a real input over it, with the field's text, limit and
// keys, and focuses it there and then. What is typed goes to the field at once; Enter, a tap
// elsewhere or leaving the input finishes the edit.
Module['tiltwayText'] = (function () {
  var owner = 0;     // the game's entry (a pointer), 0 while there is none
  var input = null;  // the page's input, made at the first edit
  var index = -1;    // the field being edited, among those told
  var composing = false;
  var lastTouch = -1e9;
  var self = {fields: []};

  function canvas() { return Module['canvas']; }
  function send(event, i, text) {
    if (owner) Module['ccall']('tiltway_text_entry', null, ['number', 'number', 'number', 'string'], [owner, event, i, text]);
  }

  function place(f) {
    var r = canvas().getBoundingClientRect();
    var s = input.style;
    var top = r.top + f.top * r.height, height = (f.bottom - f.top) * r.height;
    // A keyboard that covers the field (it takes most of a phone held sideways): the input
    // rises to just above it, where the player sees what they type.
    var seen = window.visualViewport;
    if (seen && index >= 0 && top + height > seen.offsetTop + seen.height)
      top = Math.max(seen.offsetTop, seen.offsetTop + seen.height - height - 8);
    s.left = (r.left + f.left * r.width) + 'px';
    s.top = top + 'px';
    s.width = ((f.right - f.left) * r.width) + 'px';
    s.height = height + 'px';
    s.fontSize = (f.pixels * r.height) + 'px';
    s.padding = '0 ' + (0.3 * (f.bottom - f.top) * r.height) + 'px';
    s.borderRadius = (0.25 * (f.bottom - f.top) * r.height) + 'px';
  }

  function make() {
    input = document.createElement('input');
    input.id = 'tiltway-text';
    input.type = 'text';
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.setAttribute('autocorrect', 'off');
    input.setAttribute('autocapitalize', 'off');
    input.setAttribute('enterkeyhint', 'done');
    var s = input.style;
    s.position = 'fixed';
    s.boxSizing = 'border-box';
    s.margin = '0';
    s.border = '3px solid #1d6fb8';
    s.outline = 'none';
    s.background = '#eef2f7';
    s.color = '#1d2433';
    s.fontFamily = 'DejaVu Sans, sans-serif';
    s.zIndex = '10';
    s.display = 'none';
    input.addEventListener('input', function () { if (index >= 0) send(1, index, input.value); });
    input.addEventListener('compositionstart', function () { composing = true; });
    input.addEventListener('compositionend', function () { composing = false; });
    input.addEventListener('keydown', function (e) {
      e.stopPropagation();
      if (e.key === 'Enter') {
        e.preventDefault();
        input.blur();
      }
    });
    input.addEventListener('keyup', function (e) { e.stopPropagation(); });
    input.addEventListener('blur', finish);
    document.body.appendChild(input);
  }

  function open(i) {
    var f = self.fields[i];
    if (!input) make();
    input.setAttribute('inputmode', f.numeric ? 'numeric' : 'text');
    if (f.numeric) input.setAttribute('pattern', '[0-9]*'); else input.removeAttribute('pattern');
    if (f.limit > 0) input.maxLength = f.limit; else input.removeAttribute('maxlength');
    input.placeholder = f.placeholder;
    input.value = f.text;
    index = i;
    send(0, i, '');
    place(f);
    input.style.display = 'block';
    input.focus();
    var end = input.value.length;
    try { input.setSelectionRange(end, end); } catch (e) {}
  }

  function finish() {
    if (index < 0) return;
    var i = index;
    index = -1;
    input.style.display = 'none';
    send(2, i, input.value);
    if (document.activeElement === input || document.activeElement === document.body) canvas().focus();
  }

  // Ends the edit without telling the game (the game ended it: its field is gone).
  function close() {
    if (index < 0) return;
    index = -1;
    input.style.display = 'none';
    if (document.activeElement === input) canvas().focus();
  }

  // The field under a point of the page, or -1; the last told is the topmost.
  function fieldAt(x, y) {
    var r = canvas().getBoundingClientRect();
    var fx = (x - r.left) / r.width, fy = (y - r.top) / r.height;
    for (var i = self.fields.length - 1; i >= 0; --i) {
      var f = self.fields[i];
      if (fx >= f.left && fx <= f.right && fy >= f.top && fy <= f.bottom) return i;
    }
    return -1;
  }

  function pressed() { if (index >= 0) input.blur(); }
  function released(x, y) {
    var i = fieldAt(x, y);
    if (i >= 0 && owner) open(i);
  }
  var handlers = {
    touchstart: function () { lastTouch = Date.now(); pressed(); },
    touchend: function (e) {
      lastTouch = Date.now();
      var t = e.changedTouches[0];
      if (t) released(t.clientX, t.clientY);
    },
    // A mouse, not the mouse events a browser makes up after a touch.
    mousedown: function () { if (Date.now() - lastTouch > 1000) pressed(); },
    mouseup: function (e) { if (Date.now() - lastTouch > 1000 && e.button === 0) released(e.clientX, e.clientY); },
  };

  function keyboardMoved() { if (index >= 0) place(self.fields[index]); }

  self.start = function (game) {
    owner = game;
    for (var k in handlers) canvas().addEventListener(k, handlers[k], {capture: true, passive: true});
    if (window.visualViewport) {
      window.visualViewport.addEventListener('resize', keyboardMoved);
      window.visualViewport.addEventListener('scroll', keyboardMoved);
    }
  };
  self.stop = function () {
    close();
    for (var k in handlers) canvas().removeEventListener(k, handlers[k], {capture: true, passive: true});
    if (window.visualViewport) {
      window.visualViewport.removeEventListener('resize', keyboardMoved);
      window.visualViewport.removeEventListener('scroll', keyboardMoved);
    }
    owner = 0;
    self.fields = [];
  };
  // The game told its fields; `editing` is the edited one among them, -1 when it is gone.
  self.told = function (editing) {
    if (index < 0) return;
    if (editing < 0) return close();
    index = editing;
    var f = self.fields[editing];
    place(f);
    if (!composing && f.text !== input.value) input.value = f.text;  // the game changed it (digits only, a limit)
  };
  return self;
})();
