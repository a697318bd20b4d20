#include "engine/app/CommandLine.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/SimulateCommand.h"

int main(int argc, char** argv) {
    return engine::runCommandLine(argc, argv, game::MakeBuildList(), {game::MakeSimulateCommand()});
}
