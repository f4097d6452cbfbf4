// The application's two handlers: the heart button's click and the Escape key.
#pragma once

class AppWindow;

// Reads both names, scores them, and shows the score on the bar.
void showScore(AppWindow& window);
// Ends the program: the loop returns once the quit message arrives.
void quitApplication(AppWindow& window);
