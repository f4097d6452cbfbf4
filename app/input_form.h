// The input form: two framed name boxes, the heart between them, the bar beneath.
#pragma once

class AppWindow;

// Lays the form out on a created window, the focus in the first box. The order fixes the
// control indices the score handler reads, and the Tab order.
void buildInputForm(AppWindow& window);
