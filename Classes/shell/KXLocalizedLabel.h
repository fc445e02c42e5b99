#pragma once

#include "engine/layout/EngineLoaders.h"
#include "engine/ui/Label.h"

// A label in the game font whose text a layout gives by localisation key.
class KXLocalizedLabel : public engine::LabelTTF {
public:
    static KXLocalizedLabel* create() { return engine::createWithInit<KXLocalizedLabel>(); }
};

// A non-empty "localizedKey" wins over "string" in either order, "string" only fills a label still empty, and
// the file's font is ignored for the game font.
class KXLocalizedLabelLoader : public engine::LabelTTFLoader {
public:
    static KXLocalizedLabelLoader* loader() { return engine::createWithInit<KXLocalizedLabelLoader>(); }
    engine::Node* createNode(engine::Node* parent, engine::LayoutReader* reader) override;

protected:
    void onHandlePropTypeText(engine::Node* node, engine::Node* parent, const std::string& name,
                              const std::string& value, engine::LayoutReader* reader) override;
    void onHandlePropTypeFontTTF(engine::Node* node, engine::Node* parent, const std::string& name,
                                 const std::string& fontName, engine::LayoutReader* reader) override;
};
