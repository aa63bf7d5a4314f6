#pragma once

namespace server {

// fortlink-server's command line, start-up and run: the options, the store in the data folder,
// the boards, the hub, the one port, and a clean stop on SIGINT/SIGTERM.
int serverMain(int argc, char** argv);

}  // namespace server
