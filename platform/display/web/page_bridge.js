// The page's side of the web display (page_bridge.h): the <canvas> Velmora draws into, the DOM
// events it turns into queued input, the input method's field, the clipboard, the title and
// the end of the program. (The window tree's mirror has a script of its own, in a11y/page/.)
// Linked into velmora.js with --js-library; index.html provides the elements it uses.
//
// The keyboard: the canvas has it, except while an edit box shows its caret: then a hidden
// text field placed at the caret has it, because an input method (and a dead key composed by
// the browser) writes only into a focused text field, and shows its candidates where that
// field's caret is. Keys reach the program alike from both; the focus moving between the two
// is no focus change for the program.

mergeInto(LibraryManager.library, {
  $VelmoraPage__postset: 'VelmoraPage.listen();',
  $VelmoraPage: {
    queue: [], // events as {kind: 'KeyDown', virtualKey, x, y, button, alt, control, repeat, text}
    wake: null,
    numbers: {}, // the PageEvent's kinds, flags and offsets, as the program tells them
    ended: false,
    // Sets are made in listen(): the library's objects are copied into velmora.js as text.
    keysDown: null,
    canvas: null,
    field: null, // the input method's text field
    caretShown: false,
    context: null,
    width: 0, // the window's client area, logical pixels
    height: 0,
    // CSS pixels per logical pixel: 1, or less where the page is narrower than the window (a
    // phone), so that the form fits; and the paint scale it makes, in 120ths of a device pixel
    // per logical pixel (the layer's DeviceScale).
    zoom: 1,
    paintScale: 120,
    fittedRatio: 0, // the devicePixelRatio the last fit() was made for
    caret: null, // {left, top, height} in logical pixels, while shown

    // Virtual keys by KeyboardEvent.code; letters and digits are computed.
    namedKeys: {
      Backspace: 8, Tab: 9, Enter: 13, NumpadEnter: 13, ShiftLeft: 16, ShiftRight: 16,
      ControlLeft: 17, ControlRight: 17, AltLeft: 18, AltRight: 18, Pause: 19, CapsLock: 20,
      Escape: 27, Space: 32, PageUp: 33, PageDown: 34, End: 35, Home: 36, ArrowLeft: 37,
      ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Insert: 45, Delete: 46, MetaLeft: 91,
      MetaRight: 92, ContextMenu: 93, NumpadMultiply: 106, NumpadAdd: 107,
      NumpadSubtract: 109, NumpadDecimal: 110, NumpadDivide: 111, Semicolon: 186, Equal: 187,
      Comma: 188, Minus: 189, Period: 190, Slash: 191, Backquote: 192, BracketLeft: 219,
      Backslash: 220, BracketRight: 221, Quote: 222, IntlBackslash: 226,
    },
    // Keys the page keeps from the browser while the canvas has the focus: they are the
    // program's (moving the focus, editing), not the browser's (scrolling, going back).
    programKeyList: [8, 9, 13, 27, 32, 33, 34, 35, 36, 37, 38, 39, 40, 45, 46],
    programKeys: null,
    // The keys an input event's edit stands for.
    editKeys: {deleteContentBackward: 8, deleteContentForward: 46, insertLineBreak: 13,
               insertParagraph: 13},

    virtualKeyOf: function(event) {
      const code = event.code || '';
      if (code in VelmoraPage.namedKeys) return VelmoraPage.namedKeys[code];
      let match = /^Key([A-Z])$/.exec(code) || /^Digit([0-9])$/.exec(code);
      if (match) return match[1].charCodeAt(0);
      if ((match = /^Numpad([0-9])$/.exec(code))) return 96 + Number(match[1]);
      if ((match = /^F([0-9]+)$/.exec(code)) && Number(match[1]) <= 24) return 111 + Number(match[1]);
      // No physical key named (a synthetic event, a key of another layout): the character's.
      const key = event.key || '';
      if (/^[a-zA-Z0-9]$/.test(key)) return key.toUpperCase().charCodeAt(0);
      return 0;
    },

    // The characters the key types: its key when that is one character.
    textOf: function(event) {
      const key = event.key || '';
      return Array.from(key).length === 1 ? key : '';
    },

    push: function(event) {
      // An ended program reads nothing more: its page keeps no queue growing.
      if (VelmoraPage.ended) return;
      VelmoraPage.queue.push(event);
      const wake = VelmoraPage.wake;
      if (wake) {
        VelmoraPage.wake = null;
        wake();
      }
    },

    // An event of this kind, nothing else set.
    event: function(kind) {
      return {kind: kind, virtualKey: 0, x: 0, y: 0, button: 0, alt: false, control: false,
              repeat: false, text: ''};
    },

    // A number the program told (velmora_page_event_number): a name it never told is a fault
    // of this script, which stops the program rather than write a wrong number.
    number: function(name) {
      const number = VelmoraPage.numbers[name];
      if (number === undefined) throw new Error('the program told no number for ' + name);
      return number;
    },

    position: function(event) {
      const box = VelmoraPage.canvas.getBoundingClientRect();
      const zoom = VelmoraPage.zoom;
      return {x: Math.floor((event.clientX - box.left) / zoom),
              y: Math.floor((event.clientY - box.top) / zoom)};
    },

    // On a touch screen (a phone, a tablet), sizes the canvas to the width the page has (its
    // body's, less the padding), never wider than the window's own; a desktop browser shows
    // the window at its own size. Chooses the paint scale that draws it at the device's pixels:
    // the zoom is a whole number of 120ths of a device pixel, so that the canvas's CSS box
    // covers exactly as many device pixels as the surface painted at that scale has.
    // Answers whether the paint scale changed.
    fit: function() {
      const ratio = window.devicePixelRatio || 1;
      VelmoraPage.fittedRatio = ratio;
      const body = getComputedStyle(document.body);
      const room = document.documentElement.clientWidth - parseFloat(body.paddingLeft) -
                   parseFloat(body.paddingRight);
      const touch = matchMedia('(pointer: coarse)').matches;
      const wanted = touch && VelmoraPage.width > 0 ? Math.min(1, room / VelmoraPage.width) : 1;
      const paintScale = Math.max(1, Math.floor(ratio * wanted * 120 + 1e-6));
      VelmoraPage.zoom = paintScale / (120 * ratio);
      const canvas = VelmoraPage.canvas;
      canvas.style.width = VelmoraPage.width * VelmoraPage.zoom + 'px';
      canvas.style.height = VelmoraPage.height * VelmoraPage.zoom + 'px';
      VelmoraPage.placeField();
      const changed = paintScale !== VelmoraPage.paintScale;
      VelmoraPage.paintScale = paintScale;
      return changed;
    },

    // The input method's field on the caret, where the zoom puts it.
    placeField: function() {
      const caret = VelmoraPage.caret;
      if (!caret) return;
      const zoom = VelmoraPage.zoom;
      const field = VelmoraPage.field;
      field.style.left = caret.left * zoom + 'px';
      field.style.top = caret.top * zoom + 'px';
      field.style.height = caret.height * zoom + 'px';
      field.style.fontSize = caret.height * zoom + 'px';
    },

    onKey: function(event, down) {
      // A key the input method takes: what it composes comes as composition events.
      if (event.isComposing || event.keyCode === 229) return;
      const virtualKey = VelmoraPage.virtualKeyOf(event);
      if (virtualKey === 0 && !VelmoraPage.textOf(event)) return;
      const repeat = down && VelmoraPage.keysDown.has(virtualKey);
      if (down) VelmoraPage.keysDown.add(virtualKey);
      else VelmoraPage.keysDown.delete(virtualKey);
      const typesText = !event.ctrlKey && !event.metaKey && VelmoraPage.textOf(event) !== '';
      const editingShortcut = event.ctrlKey && /^[ACVXZ]$/.test(String.fromCharCode(virtualKey));
      if (VelmoraPage.programKeys.has(virtualKey) || typesText || editingShortcut)
        event.preventDefault();
      VelmoraPage.push(Object.assign(VelmoraPage.event(down ? 'KeyDown' : 'KeyUp'), {
        virtualKey: virtualKey, alt: event.altKey, control: event.ctrlKey, repeat: repeat,
        text: down ? VelmoraPage.textOf(event) : ''}));
    },

    onMouse: function(event, kind) {
      const at = VelmoraPage.position(event);
      VelmoraPage.push(Object.assign(VelmoraPage.event(kind), {
        x: at.x, y: at.y, button: event.button, alt: event.altKey, control: event.ctrlKey}));
    },

    // Touch, as a person means it: a tap is a click, handed over when the finger lifts (inside
    // the lift's own handler, the only place where a phone shows its keyboard for the field the
    // click focuses); a finger held still is a long press, the platform's double click, which
    // selects a word; a finger that moves drags (selects) from where it went down. The browser
    // makes no mouse events of its own for the touch (the press's default is prevented).
    // {id, down: the client point, at: logical, last: logical, pressed, timer}
    touch: null,
    longPressMs: 500,
    touchSlop: 8, // CSS pixels a finger may wander and still tap

    pushMouse: function(kind, at) {
      VelmoraPage.push(Object.assign(VelmoraPage.event(kind), {x: at.x, y: at.y}));
    },

    onTouchDown: function(event) {
      if (event.pointerType !== 'touch' || !event.isPrimary) return;
      event.preventDefault();
      const touch = {id: event.pointerId, down: [event.clientX, event.clientY],
                     at: VelmoraPage.position(event), pressed: false};
      touch.last = touch.at;
      touch.timer = setTimeout(() => {
        touch.pressed = true;
        const at = touch.at;
        VelmoraPage.pushMouse('MouseMove', at);
        for (const kind of ['ButtonDown', 'ButtonUp', 'ButtonDown']) VelmoraPage.pushMouse(kind, at);
      }, VelmoraPage.longPressMs);
      VelmoraPage.touch = touch;
    },

    onTouchMove: function(event) {
      const touch = VelmoraPage.touch;
      if (!touch || event.pointerId !== touch.id) return;
      const wandered = Math.hypot(event.clientX - touch.down[0], event.clientY - touch.down[1]);
      if (!touch.pressed && wandered <= VelmoraPage.touchSlop) return;
      if (!touch.pressed) {
        clearTimeout(touch.timer);
        touch.pressed = true;
        VelmoraPage.pushMouse('MouseMove', touch.at);
        VelmoraPage.pushMouse('ButtonDown', touch.at);
      }
      touch.last = VelmoraPage.position(event);
      VelmoraPage.pushMouse('MouseMove', touch.last);
    },

    onTouchUp: function(event, cancelled) {
      const touch = VelmoraPage.touch;
      if (!touch || event.pointerId !== touch.id) return;
      clearTimeout(touch.timer);
      VelmoraPage.touch = null;
      if (!touch.pressed) {
        if (cancelled) return;
        VelmoraPage.pushMouse('MouseMove', touch.at);
        VelmoraPage.pushMouse('ButtonDown', touch.at);
      }
      // Where the finger was last seen: a lifted finger has no place of its own.
      VelmoraPage.pushMouse('ButtonUp', touch.last);
      if (!cancelled) VelmoraPage.keyboard().focus({preventScroll: true});
    },

    // Text the input method committed (or the browser typed without a key of its own): typed
    // by no key, a character at a time, as the Wayland display hands over its input method's.
    typeText: function(text) {
      for (const character of Array.from(text || ''))
        VelmoraPage.push(Object.assign(VelmoraPage.event('KeyDown'), {text: character}));
    },

    // The first `count` characters of text, a surrogate pair counting as one and never split,
    // found without copying the rest: a paste may be hundreds of megabytes, and the program's
    // memory, once grown to hold it, never shrinks.
    firstCharacters: function(text, count) {
      let end = 0;
      for (let taken = 0; taken < count && end < text.length; ++taken)
        end += text.codePointAt(end) > 0xFFFF ? 2 : 1;
      return text.slice(0, end);
    },

    // A change of the paint scale (a zoom, the window moved to another monitor, a phone
    // turned) is told to the program, which paints its window anew at the new scale. A zoom
    // or a turn resizes the page; a move to a monitor of another resolution changes only the
    // media query, which answers for the one ratio it names, so it is asked anew each change.
    watchScale: function() {
      const query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      query.addEventListener('change', () => {
        VelmoraPage.tellScale();
        VelmoraPage.watchScale();
      }, {once: true});
    },

    tellScale: function() {
      if (VelmoraPage.fit()) VelmoraPage.push(VelmoraPage.event('ScaleChanged'));
    },

    keyboard: function() {
      return VelmoraPage.caretShown ? VelmoraPage.field : VelmoraPage.canvas;
    },

    isKeyboard: function(element) {
      return element !== null && (element === VelmoraPage.canvas || element === VelmoraPage.field);
    },

    // While the program has the keyboard, the element that should have it takes it.
    focusKeyboard: function() {
      const active = document.activeElement;
      if (VelmoraPage.isKeyboard(active) && active !== VelmoraPage.keyboard())
        VelmoraPage.keyboard().focus({preventScroll: true});
    },

    // A page that loses the focus never hears the releases: every key still down is let go.
    releaseAll: function() {
      for (const virtualKey of VelmoraPage.keysDown)
        VelmoraPage.push(Object.assign(VelmoraPage.event('KeyUp'), {virtualKey: virtualKey}));
      VelmoraPage.keysDown.clear();
    },

    listen: function() {
      VelmoraPage.keysDown = new Set();
      VelmoraPage.programKeys = new Set(VelmoraPage.programKeyList);
      const canvas = document.getElementById('velmora');
      const field = document.getElementById('velmora-input');
      VelmoraPage.canvas = canvas;
      VelmoraPage.field = field;
      VelmoraPage.context = canvas.getContext('2d');
      for (const element of [canvas, field]) {
        element.addEventListener('keydown', (event) => VelmoraPage.onKey(event, true));
        element.addEventListener('keyup', (event) => VelmoraPage.onKey(event, false));
        element.addEventListener('focus', (event) => {
          if (!VelmoraPage.isKeyboard(event.relatedTarget))
            VelmoraPage.push(VelmoraPage.event('FocusGained'));
          VelmoraPage.focusKeyboard();
        });
        element.addEventListener('blur', (event) => {
          if (VelmoraPage.isKeyboard(event.relatedTarget)) return;
          VelmoraPage.releaseAll();
          VelmoraPage.push(VelmoraPage.event('FocusLost'));
        });
      }
      // The field only carries what is being composed: the program shows the text. While a
      // word is composed (a phone's keyboard composes every word), the field shows it at the
      // caret, underlined by the browser, until it is committed and typed into the box.
      field.addEventListener('compositionstart', () => field.classList.add('composing'));
      field.addEventListener('compositionend', (event) => {
        field.classList.remove('composing');
        VelmoraPage.typeText(event.data);
        field.value = '';
      });
      // A phone's keyboard sends no keys (key code 229) but the edits they would make.
      field.addEventListener('beforeinput', (event) => {
        const virtualKey = VelmoraPage.editKeys[event.inputType];
        if (!virtualKey || event.isComposing) return;
        event.preventDefault();
        VelmoraPage.push(Object.assign(VelmoraPage.event('KeyDown'), {virtualKey: virtualKey}));
        VelmoraPage.push(Object.assign(VelmoraPage.event('KeyUp'), {virtualKey: virtualKey}));
      });
      field.addEventListener('input', (event) => {
        if (event.isComposing) return;
        if (event.inputType === 'insertText') VelmoraPage.typeText(event.data);
        field.value = '';
      });
      canvas.addEventListener('mousedown', (event) => {
        VelmoraPage.keyboard().focus({preventScroll: true});
        event.preventDefault();
        VelmoraPage.onMouse(event, 'ButtonDown');
      });
      // Moves and releases outside the canvas still belong to a press that began on it.
      window.addEventListener('mousemove', (event) => VelmoraPage.onMouse(event, 'MouseMove'));
      window.addEventListener('mouseup', (event) => VelmoraPage.onMouse(event, 'ButtonUp'));
      canvas.addEventListener('contextmenu', (event) => event.preventDefault());
      canvas.addEventListener('pointerdown', (event) => VelmoraPage.onTouchDown(event));
      canvas.addEventListener('pointermove', (event) => VelmoraPage.onTouchMove(event));
      canvas.addEventListener('pointerup', (event) => VelmoraPage.onTouchUp(event, false));
      canvas.addEventListener('pointercancel', (event) => VelmoraPage.onTouchUp(event, true));
      window.addEventListener('blur', () => VelmoraPage.releaseAll());
      window.addEventListener('resize', () => VelmoraPage.tellScale());
      VelmoraPage.watchScale();
    },
  },

  velmora_page_show__deps: ['$VelmoraPage'],
  velmora_page_show: function(width, height) {
    const canvas = VelmoraPage.canvas;
    VelmoraPage.width = width;
    VelmoraPage.height = height;
    VelmoraPage.fit();
    // Gone, not hidden: a hidden section left behind moves where Tab from outside the form
    // begins, and the form would then be reached a Tab later.
    const loading = document.getElementById('velmora-loading');
    if (loading) loading.remove();
    canvas.hidden = false;
    canvas.focus();
  },

  velmora_page_set_title: function(title) {
    document.title = UTF8ToString(title);
  },

  velmora_page_language: function(buffer, size) {
    stringToUTF8((navigator.language || 'C').replace('-', '_'), buffer, size);
  },

  velmora_page_paint_scale__deps: ['$VelmoraPage'],
  velmora_page_paint_scale: function() {
    // The page's width is fitted as it changes (resize); a ratio may change unannounced.
    if ((window.devicePixelRatio || 1) !== VelmoraPage.fittedRatio) VelmoraPage.fit();
    return VelmoraPage.paintScale;
  },

  velmora_page_present__deps: ['$VelmoraPage'],
  velmora_page_present: function(pixels, width, height, stride, left, top, right, bottom) {
    const canvas = VelmoraPage.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const columns = right - left;
    const rows = bottom - top;
    const image = VelmoraPage.context.createImageData(columns, rows);
    const out = image.data;
    // Cairo's ARGB32 words are B, G, R, A in memory; the window's surface is opaque, so its
    // premultiplied colours are the canvas's straight ones.
    for (let row = 0; row < rows; ++row) {
      let from = pixels + (top + row) * stride + left * 4;
      let to = row * columns * 4;
      for (let column = 0; column < columns; ++column, from += 4, to += 4) {
        out[to] = HEAPU8[from + 2];
        out[to + 1] = HEAPU8[from + 1];
        out[to + 2] = HEAPU8[from];
        out[to + 3] = HEAPU8[from + 3];
      }
    }
    VelmoraPage.context.putImageData(image, left, top);
    // For bench/web: the time from navigation to the first frame.
    if (!performance.getEntriesByName('velmora-first-frame').length)
      performance.mark('velmora-first-frame');
  },

  velmora_page_event_number__deps: ['$VelmoraPage'],
  velmora_page_event_number: function(name, number) {
    VelmoraPage.numbers[UTF8ToString(name)] = number;
  },

  // Writes the event as the program laid its PageEvent out, with its numbers.
  velmora_page_next_event__deps: ['$VelmoraPage'],
  velmora_page_next_event: function(event) {
    const next = VelmoraPage.queue.shift();
    if (!next) return 0;
    const number = VelmoraPage.number;
    const word = (field, value) => { HEAP32[(event + number(field + 'Offset')) >> 2] = value; };
    word('kind', number(next.kind));
    word('virtualKey', next.virtualKey);
    word('x', next.x);
    word('y', next.y);
    word('button', next.button);
    word('flags', (next.alt ? number('alt') : 0) | (next.control ? number('control') : 0) |
                  (next.repeat ? number('repeat') : 0));
    stringToUTF8(next.text, event + number('textOffset'), number('textSize'));
    return 1;
  },

  velmora_page_wait_event__deps: ['$VelmoraPage'],
  velmora_page_wait_event: function() {
    Asyncify.handleSleep((wakeUp) => {
      if (VelmoraPage.queue.length) wakeUp();
      else VelmoraPage.wake = wakeUp;
    });
  },

  velmora_page_key_down__deps: ['$VelmoraPage'],
  velmora_page_key_down: function(virtualKey) {
    return VelmoraPage.keysDown.has(virtualKey) ? 1 : 0;
  },

  velmora_page_set_cursor__deps: ['$VelmoraPage'],
  velmora_page_set_cursor: function(textBeam) {
    VelmoraPage.canvas.style.cursor = textBeam ? 'text' : 'default';
  },

  velmora_page_show_caret__deps: ['$VelmoraPage'],
  velmora_page_show_caret: function(left, top, height) {
    VelmoraPage.caret = {left: left, top: top, height: height};
    VelmoraPage.placeField();
    VelmoraPage.field.hidden = false;
    VelmoraPage.caretShown = true;
    VelmoraPage.focusKeyboard();
  },

  velmora_page_hide_caret__deps: ['$VelmoraPage'],
  velmora_page_hide_caret: function() {
    VelmoraPage.caretShown = false;
    VelmoraPage.caret = null;
    VelmoraPage.focusKeyboard();
    VelmoraPage.field.hidden = true;
  },

  velmora_page_write_clipboard: function(text) {
    const value = UTF8ToString(text);
    if (navigator.clipboard) navigator.clipboard.writeText(value).catch(() => {});
  },

  velmora_page_read_clipboard__deps: ['$VelmoraPage'],
  velmora_page_read_clipboard: function(maximumCharacters) {
    return Asyncify.handleSleep((wakeUp) => {
      if (!navigator.clipboard) {
        wakeUp(0);
        return;
      }
      navigator.clipboard.readText().then(
          (text) => wakeUp(allocateUTF8(VelmoraPage.firstCharacters(text, maximumCharacters))),
          () => wakeUp(0));
    });
  },

  velmora_page_ended__deps: ['$VelmoraPage'],
  velmora_page_ended: function(exitCode) {
    VelmoraPage.ended = true;
    VelmoraPage.queue.length = 0;
    VelmoraPage.canvas.hidden = true;
    VelmoraPage.caretShown = false;
    VelmoraPage.field.hidden = true;
    document.getElementById('velmora-accessible').replaceChildren();
    const ended = document.getElementById('velmora-ended');
    ended.querySelector('output').textContent = String(exitCode);
    ended.hidden = false;
    document.title = 'Velmora has ended';
    ended.querySelector('button').focus();
  },
});
