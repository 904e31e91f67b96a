/*
 * Returns an AppError's stored message, else what() decoded as UTF-8.
 */
#include "AppError.h"

QString errorMessage(const std::exception &e)
{
    if (auto *app = dynamic_cast<const AppError *>(&e))
        return app->message();
    return QString::fromUtf8(e.what());
}
