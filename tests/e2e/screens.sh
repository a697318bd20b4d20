# Each screen draws a real frame: a PNG of the window's size that is not blank.
source "$(dirname "$0")/common.bash"
run_script screens <<SCRIPT
wait 1
screenshot $WORK/splash.png
until lobbyPanel 10
screenshot $WORK/lobby.png
click settingsButton
screenshot $WORK/settings.png
click lobbyButton
$START_RACE_WITH_DEFAULTS
wait 1
screenshot $WORK/loading.png
quit
SCRIPT
for f in splash lobby settings loading; do png_check "$WORK/$f.png" 540 960; done
# The window size is the screenshot size.
run_script small --window 360x640 <<SCRIPT
until lobbyPanel 10
screenshot $WORK/small.png
quit
SCRIPT
png_check "$WORK/small.png" 360 640
echo ok
