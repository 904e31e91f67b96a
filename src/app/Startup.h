#pragma once
// Start-up: the application-wide instances, created once in a fixed order,
// each registered under its name before its creation handler runs. An error
// raised by a creation handler is shown by the error display and start-up
// goes on with the next object.

#include <QStringList>

namespace Startup {

// The instance names in creation order.
QStringList ordem();
// Creates the sixteen instances and runs their creation handlers.
void criarInstancias();
// Names of the creation handlers that ran, in order (for the tests).
QStringList handlersExecutados();
// Deletes every instance (tests; the application object does it at exit).
void destruirInstancias();

// The whole program: process initialisation, portrait only, the creations,
// then the event loop until the main form closes.
int executar(int argc, char **argv);

} // namespace Startup
