// The game library's build marker: lets the host check that the library it loaded is this one.
extern "C" __attribute__((visibility("default"))) const char* emberfall_game_build() {
    return "emberfall";
}
