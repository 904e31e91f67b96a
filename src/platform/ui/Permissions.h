#pragma once
// The permission requester of the screens that take pictures: asks the
// platform for the camera or the photo library and runs the success or the
// refusal callback with the answer.
//
// On the desktop both are always granted. The answer can be replaced (for
// every requester at once, or for one) so that the refusal path can be
// exercised without a phone.

#include <QObject>
#include <functional>

class T99Permissions : public QObject {
    Q_OBJECT
public:
    enum class Recurso { Camera, PhotoLibrary };
    // Decides whether `recurso` is granted.
    using Decisor = std::function<bool(Recurso)>;

    explicit T99Permissions(QObject *parent = nullptr);

    // Asks for the camera; runs exactly one of the callbacks, before
    // returning (the desktop answers at once).
    void Camera(const std::function<void()> &onSuccess, const std::function<void()> &onRefusal);
    // Asks for the photo library, likewise.
    void PhotoLibrary(const std::function<void()> &onSuccess, const std::function<void()> &onRefusal);

    // The answer of this requester; an empty decider falls back to the
    // application-wide one.
    void setDecisor(Decisor decisor) { m_decisor = std::move(decisor); }
    // The answer of every requester without one of its own; an empty decider
    // restores the platform's answer.
    static void setDecisorPadrao(Decisor decisor);

    // The platform's own answer.
    static bool concedidaPelaPlataforma(Recurso recurso);

private:
    void pedir(Recurso recurso, const std::function<void()> &onSuccess, const std::function<void()> &onRefusal);

    Decisor m_decisor;
};
