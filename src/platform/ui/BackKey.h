#pragma once
// The hardware back key (key code 137 on the phone, Qt::Key_Back here) is
// swallowed on every screen unless the on-screen keyboard is visible, so it
// only closes the keyboard and never leaves a screen.

#include <functional>

namespace BackKey {

constexpr int kHardwareBack = 137;

// True for the hardware back key in either form.
bool isBackKey(int key);

// Sets `key` to 0 (swallowed) for the back key when no on-screen keyboard is
// visible; leaves it alone otherwise. Returns true when it swallowed it.
bool processaTecla(int &key);

// Whether the on-screen keyboard is visible; the platform's input method by
// default. Tests replace it.
void setKeyboardVisibleProvider(std::function<bool()> provider);
bool keyboardVisible();

} // namespace BackKey
