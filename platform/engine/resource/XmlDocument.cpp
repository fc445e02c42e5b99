/*
 * Turns XML text into a Poco DOM tree and picks the element children out of it, with parser
 * exceptions turned into a null result, so callers test the pointer.
 */
#include "engine/resource/XmlDocument.h"

#include <Poco/DOM/DOMParser.h>
#include <Poco/Exception.h>
#include <Poco/SAX/XMLReader.h>

#include "engine/base/Log.h"

namespace engine {

Poco::AutoPtr<Poco::XML::Document> parseXmlDocument(const std::string& xml, const std::string& what) {
    try {
        Poco::XML::DOMParser parser;
        parser.setFeature(Poco::XML::XMLReader::FEATURE_EXTERNAL_GENERAL_ENTITIES, false);
        parser.setFeature(Poco::XML::XMLReader::FEATURE_EXTERNAL_PARAMETER_ENTITIES, false);
        return parser.parseString(xml);
    } catch (const Poco::Exception& e) {
        Log::debug("%s: %s", what.c_str(), e.displayText().c_str());
    } catch (const std::exception& e) {
        Log::debug("%s: %s", what.c_str(), e.what());
    }
    return nullptr;
}

std::vector<Poco::XML::Element*> childElements(const Poco::XML::Node* node) {
    std::vector<Poco::XML::Element*> elements;
    // Filtering by node type drops text and comments: `<a> <b/> </a>` yields b alone. The pointers
    // belong to the document, so the caller must keep it alive while using them.
    for (Poco::XML::Node* child = node->firstChild(); child; child = child->nextSibling()) {
        if (child->nodeType() == Poco::XML::Node::ELEMENT_NODE)
            elements.push_back(static_cast<Poco::XML::Element*>(child));
    }
    return elements;
}

}  // namespace engine
