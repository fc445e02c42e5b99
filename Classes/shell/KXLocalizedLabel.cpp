/*
 * Creates labels for layout files and routes their text and font properties. A localised text
 * replaces what the label holds, while a plain one goes only into an empty label, which is what
 * makes their order in the file irrelevant; property names not handled here go on to the engine's
 * loader.
 */
#include "shell/KXLocalizedLabel.h"

#include "core/KXLocalizedString.h"
#include "shell/KXUtil.h"

engine::Node* KXLocalizedLabelLoader::createNode(engine::Node*, engine::LayoutReader*) {
    return KXLocalizedLabel::create();
}

void KXLocalizedLabelLoader::onHandlePropTypeText(engine::Node* node, engine::Node* parent, const std::string& name,
                                                  const std::string& value, engine::LayoutReader* reader) {
    auto* label = static_cast<engine::LabelTTF*>(node);
    if (name == "localizedKey") {
        // An empty key is skipped, so it can't wipe out a text that "string" has already set.
        if (!value.empty()) label->setString(KXLocalizedString::get(value));
    } else if (name == "string") {
        if (label->getString().empty()) label->setString(value);
    } else {
        engine::LabelTTFLoader::onHandlePropTypeText(node, parent, name, value, reader);
    }
}

void KXLocalizedLabelLoader::onHandlePropTypeFontTTF(engine::Node* node, engine::Node* parent, const std::string& name,
                                                     const std::string& fontName, engine::LayoutReader* reader) {
    if (name == "fontName") {
        static_cast<engine::LabelTTF*>(node)->setFontName(KXUtil::kGameFont);
    } else {
        engine::LabelTTFLoader::onHandlePropTypeFontTTF(node, parent, name, fontName, reader);
    }
}
