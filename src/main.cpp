#include "engine/app/CommandLine.h"
#include "game/scenes/BuildList.h"

int main(int argc, char** argv) {
    return engine::runCommandLine(argc, argv, game::MakeBuildList());
}
