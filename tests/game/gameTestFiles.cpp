// The GIF files of the engine's tests, for the decorators' tests.
#include "engine/gifFiles.cpp"
