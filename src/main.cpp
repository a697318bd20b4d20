#include "engine/app/CommandLine.h"
#include "game/history/HistoryCommands.h"
#include "game/history/RaceHistory.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/SimulateCommand.h"

int main(int argc, char** argv) {
    // Before any store opens: the history's tables live in the preferences' file.
    game::RaceHistory::ShareTheFile();
    return engine::runCommandLine(
        argc, argv, game::MakeBuildList(),
        {game::MakeSimulateCommand(), game::MakeHistoryCommand(), game::MakeStatsCommand()});
}
