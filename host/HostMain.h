#pragma once
// The host program's main: options, session, module, batch mode or window.

namespace novra::host {

int hostMain(int argc, char **argv);

} // namespace novra::host
