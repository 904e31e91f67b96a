#include "Permissions.h"

namespace {
T99Permissions::Decisor g_padrao;
}

T99Permissions::T99Permissions(QObject *parent) : QObject(parent) {}

void T99Permissions::setDecisorPadrao(Decisor decisor)
{
    g_padrao = std::move(decisor);
}

bool T99Permissions::concedidaPelaPlataforma(Recurso)
{
    // Desktop systems have no per-application grant for the camera or the
    // picture folders: the user is asked by the chooser or the device itself.
    return true;
}

void T99Permissions::Camera(const std::function<void()> &onSuccess, const std::function<void()> &onRefusal)
{
    pedir(Recurso::Camera, onSuccess, onRefusal);
}

void T99Permissions::PhotoLibrary(const std::function<void()> &onSuccess, const std::function<void()> &onRefusal)
{
    pedir(Recurso::PhotoLibrary, onSuccess, onRefusal);
}

void T99Permissions::pedir(Recurso recurso, const std::function<void()> &onSuccess,
                           const std::function<void()> &onRefusal)
{
    bool concedida;
    if (m_decisor)
        concedida = m_decisor(recurso);
    else if (g_padrao)
        concedida = g_padrao(recurso);
    else
        concedida = concedidaPelaPlataforma(recurso);
    if (concedida) {
        if (onSuccess)
            onSuccess();
    } else if (onRefusal) {
        onRefusal();
    }
}
