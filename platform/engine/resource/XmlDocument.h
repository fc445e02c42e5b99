#pragma once

#include <Poco/AutoPtr.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>

#include <string>
#include <vector>

namespace engine {

// The resource files' XML: parsed without external entities (a file never pulls in another file or a URL).
// Null, with a debug line naming `what`, when the text is not well-formed XML.
Poco::AutoPtr<Poco::XML::Document> parseXmlDocument(const std::string& xml, const std::string& what);

// The element children of a node, in document order.
std::vector<Poco::XML::Element*> childElements(const Poco::XML::Node* node);

}  // namespace engine
