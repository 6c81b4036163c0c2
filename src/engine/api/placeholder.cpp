// The engine's entry points arrive with the engine's own sources.
