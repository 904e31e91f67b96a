/*
 * Swallows the back key unless the on-screen keyboard shows; a replaceable provider answers that,
 * falling back to the input method.
 */
#include "BackKey.h"

#include <QGuiApplication>
#include <QInputMethod>

namespace {
std::function<bool()> g_provider;
}

namespace BackKey {

bool isBackKey(int key)
{
    return key == kHardwareBack || key == Qt::Key_Back;
}

void setKeyboardVisibleProvider(std::function<bool()> provider)
{
    g_provider = std::move(provider);
}

bool keyboardVisible()
{
    if (g_provider)
        return g_provider();
    QInputMethod *im = QGuiApplication::inputMethod();
    return im && im->isVisible();
}

bool processaTecla(int &key)
{
    if (!isBackKey(key))
        return false;
    if (keyboardVisible())
        return false;
    // Zero tells the caller the key was swallowed.
    key = 0;
    return true;
}

} // namespace BackKey
