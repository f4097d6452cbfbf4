// The page's side of the window tree's mirror (mirror_bridge.h): an element with an ARIA role,
// name and value for each mirrored window, under the page's #velmora-accessible.
// Linked into velmora.js with --js-library; index.html provides the elements it uses.

mergeInto(LibraryManager.library, {
  $VelmoraMirror: {
    named: null,  // the elements named since begin
    places: null, // how many children each parent element has been given since begin

    root: function() {
      return document.getElementById('velmora-accessible');
    },

    element: function(id) {
      return document.getElementById('velmora-node-' + id);
    },

    // Sets an attribute only when it changes, and removes it for no text: a screen reader
    // hears of every change.
    set: function(element, attribute, text) {
      if (!text) element.removeAttribute(attribute);
      else if (element.getAttribute(attribute) !== text) element.setAttribute(attribute, text);
    },
  },

  velmora_page_mirror_begin__deps: ['$VelmoraMirror'],
  velmora_page_mirror_begin: function() {
    VelmoraMirror.named = new Set();
    VelmoraMirror.places = new Map();
  },

  velmora_page_mirror_node__deps: ['$VelmoraMirror'],
  velmora_page_mirror_node: function(id, parent, role, name, text) {
    const parentElement = (parent && VelmoraMirror.element(parent)) || VelmoraMirror.root();
    const roleName = UTF8ToString(role);
    let element = VelmoraMirror.element(id);
    if (!element || element.getAttribute('role') !== roleName) {
      if (element) element.remove();
      element = document.createElement('div');
      element.id = 'velmora-node-' + id;
      element.setAttribute('role', roleName);
    }
    // Moved only when out of place: a screen reader's element stays where it is.
    const place = VelmoraMirror.places.get(parentElement) || 0;
    VelmoraMirror.places.set(parentElement, place + 1);
    if (parentElement.children[place] !== element)
      parentElement.insertBefore(element, parentElement.children[place] || null);
    VelmoraMirror.named.add(element);
    VelmoraMirror.set(element, 'aria-label', UTF8ToString(name));
    const content = UTF8ToString(text);
    if (roleName === 'textbox' && element.textContent !== content) element.textContent = content;
  },

  velmora_page_mirror_value__deps: ['$VelmoraMirror'],
  velmora_page_mirror_value: function(id, minimum, maximum, current) {
    const element = VelmoraMirror.element(id);
    VelmoraMirror.set(element, 'aria-valuemin', String(minimum));
    VelmoraMirror.set(element, 'aria-valuemax', String(maximum));
    VelmoraMirror.set(element, 'aria-valuenow', String(current));
  },

  // The keyboard stays on the canvas or the input method's field, and the mirrored control
  // with the focus is their active descendant: ARIA's way of telling which part of a widget
  // is focused while the widget keeps the DOM focus. The browser reports it as focused to the
  // screen reader, which reads it as it would a focused element of its own.
  velmora_page_mirror_end__deps: ['$VelmoraMirror'],
  velmora_page_mirror_end: function(focus) {
    for (const element of Array.from(
             VelmoraMirror.root().querySelectorAll('[id^="velmora-node-"]')))
      if (!VelmoraMirror.named.has(element)) element.remove();
    for (const keyboard of ['velmora', 'velmora-input']) {
      const element = document.getElementById(keyboard);
      if (focus) element.setAttribute('aria-activedescendant', 'velmora-node-' + focus);
      else element.removeAttribute('aria-activedescendant');
    }
  },
});
