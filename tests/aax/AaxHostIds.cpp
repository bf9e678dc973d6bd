// The interface and component IDs the host uses, defined here once: the SDK's
// headers declare them, and define them where initacfuid.h comes first.
#include <AAX.h>

#include <initacfuid.h>

#include <AAX_UIDs.h>
#include <acfbaseapi.h>
#include <acfunknown.h>
