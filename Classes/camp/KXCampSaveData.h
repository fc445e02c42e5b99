#pragma once

class KXBaseCampMap;
namespace engine {
class Dictionary;
}

// Where the home layer hands the user data to its camp map and fits the map to the window before the opening zoom.
// False when the camp refuses the answer.
bool loadCampSaveData(KXBaseCampMap* map, engine::Dictionary* answer);
void prepareCampMapScale(KXBaseCampMap* map);
