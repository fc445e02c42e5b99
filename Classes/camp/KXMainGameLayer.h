#pragma once

class KXRootScene;

// The home screen's layer: the player's camp.
class KXMainGameLayer {
public:
    // The home scene the title hands the player to after the login.
    static KXRootScene* createSceneFromOpening();
};
