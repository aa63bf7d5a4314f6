/*
 * Counts each reported failure but logs and alerts for the first alone; the flag is set before the
 * alert, so a nested report only counts.
 */
#include "persistence/WriteFailureNotice.h"

#include "engine/Alerts.h"
#include "engine/Log.h"

namespace persistence {

WriteFailureNotice::WriteFailureNotice(engine::Alerts& alerts, engine::Log& log) : alerts(alerts), log(log) {}

void WriteFailureNotice::report() {
    ++count;
    if (told) return;
    told = true;
    log.prt("[persistence]: a write failed; the player is told once this run");
    alerts.show("", message, {"OK"}, [](int) {});
}

}  // namespace persistence
