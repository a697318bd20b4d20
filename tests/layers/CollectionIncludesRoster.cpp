// Compiled as a collection file is (with the include roots of the modules the collection
// links), this must not build: the collection does not link the roster, which lists its
// marbles, so no roster header can be found. The layer test builds it and expects the
// compiler to miss exactly the roster header.
#include "game/collection/CollectionListener.h"
#include "game/roster/RosterRules.h"
