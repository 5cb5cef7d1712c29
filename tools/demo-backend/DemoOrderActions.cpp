// The order actions of the demo back-end and their sample data.
#include "demo-backend/DemoActions.h"
#include "demo-backend/DemoServer.h"

void registerOrderActions(DemoServer& server)
{
    Q_UNUSED(server);
}
