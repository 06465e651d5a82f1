#pragma once

namespace lumbrix {

// The program's entry: reads the command line and runs the chosen mode.
int RunPlayer(int argc, char** argv);

} // namespace lumbrix
