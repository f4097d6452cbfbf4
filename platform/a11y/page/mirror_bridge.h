// What the page's mirror (page_mirror.cpp) and its script (mirror_bridge.js) say to each other:
// the script keeps one ARIA element per mirrored window under the page's #velmora-accessible,
// updated in place.
#pragma once

extern "C" {
// Between begin and end each node is named under its parent (0: the mirror's root), parents
// first, in order; role is ARIA's, name and text are UTF-8 (text: an edit box's). A node an id
// names keeps its element; nodes not named go at the end. focus: the node with the keyboard
// focus, or 0.
void velmora_page_mirror_begin();
void velmora_page_mirror_node(int id, int parent, const char* role, const char* name,
                              const char* text);
// The range and current value of the node id names (a progress bar).
void velmora_page_mirror_value(int id, int minimum, int maximum, int current);
void velmora_page_mirror_end(int focus);
}
