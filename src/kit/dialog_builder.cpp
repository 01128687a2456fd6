/*
 * Turns layout XML into a control tree with tinyxml2, under budgets on element count, attribute
 * text and include depth. CreateFromXml resets the budgets and parses into a holder; ParseDocument
 * handles one document, ParseChildren sends window-level resource elements to the manager and the
 * rest to ParseControl, which builds each control through the factory and recurses. Includes
 * re-enter ParseDocument one level deeper, and each step checks Full, so once a budget is spent
 * the rest is skipped while what was built is kept.
 */
#include "kit/dialog_builder.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

#include "kit/control_factory.h"
#include "kit/paint_manager.h"
#include "system/text_helpers.h"

namespace {

// Children of <Window> that declare resources instead of controls.
constexpr std::wstring_view kResourceTags[] = {L"Font",  L"Image", L"Default",
                                               L"Style", L"Class", L"MultiLanguage"};

// A null string from tinyxml2, as for a missing attribute, becomes empty.
std::wstring Wide(const char* utf8) { return utf8 ? FuntionImpl::Utf8ToWide(utf8) : std::wstring(); }

bool IsResourceTag(std::wstring_view tag) {
  for (auto t : kResourceTags)
    if (EqualsNoCase(tag, t)) return true;
  return false;
}

}  // namespace

std::unique_ptr<CControlUI> CDialogBuilder::Create(std::wstring_view fileName, CPaintManagerUI* manager) {
  std::string bytes;
  if (!CPaintManagerUI::LoadResourceFile(fileName, bytes)) {
    // Cleared here too, since CreateFromXml, which clears it otherwise, is not reached.
    m_skipped.clear();
    m_lastError = L"layout file not found: " + std::wstring(fileName);
    return nullptr;
  }
  return CreateFromXml(bytes, manager);
}

std::unique_ptr<CControlUI> CDialogBuilder::CreateFromXml(std::string_view xml, CPaintManagerUI* manager) {
  m_lastError.clear();
  m_skipped.clear();
  m_nodes = 0;
  m_text = 0;
  m_textFull = false;
  auto holder = std::make_unique<CContainerUI>();
  holder->SetTag(L"Window");
  if (!ParseDocument(xml, manager, true, 0, *holder, m_lastError)) return nullptr;
  if (holder->GetCount() == 0) {
    m_lastError = L"layout holds no control";
    return nullptr;
  }
  // Several top controls stay together under the holder; a single one is the root itself.
  if (holder->GetCount() > 1) return holder;
  // DetachAt unbinds the only child before the holder is destroyed on return.
  return holder->DetachAt(0);
}

// Errors go to the caller's string rather than m_lastError, so a broken include is listed as
// skipped without failing the whole layout.
bool CDialogBuilder::ParseDocument(std::string_view xml, CPaintManagerUI* manager, bool topLevel, int depth,
                                   CContainerUI& parent, std::wstring& error) {
  tinyxml2::XMLDocument doc;
  // tinyxml2 skips a leading byte-order mark itself.
  if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
    error = L"layout is not well-formed XML: " + Wide(doc.ErrorStr());
    return false;
  }
  const tinyxml2::XMLElement* root = doc.RootElement();
  if (!root) {
    error = L"layout has no root element";
    return false;
  }
  if (EqualsNoCase(Wide(root->Name()), L"Window")) {
    // When the root's own attributes already exceed the text budget, nothing is built but parsing
    // still succeeds; CreateFromXml then reports that the layout holds no control.
    if (topLevel && !TakeText(*root)) return true;
    if (topLevel && manager)
      for (const auto* a = root->FirstAttribute(); a; a = a->Next())
        manager->SetWindowAttribute(Wide(a->Name()), Wide(a->Value()));
    // Included files with a Window root also pass true here, so their resource elements reach the
    // manager, though only the top file's window attributes do.
    ParseChildren(*root, manager, true, depth, parent);
  } else {
    ParseControl(*root, manager, depth, parent);
  }
  return true;
}

void CDialogBuilder::ParseChildren(const tinyxml2::XMLElement& element, CPaintManagerUI* manager, bool windowLevel,
                                   int depth, CContainerUI& parent) {
  for (const auto* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
    const std::wstring tag = Wide(child->Name());
    if (windowLevel && IsResourceTag(tag)) {
      // Returning ends the whole sibling walk: once the budget is spent, no later element could be
      // taken either.
      if (Full() || !TakeText(*child)) return;
      ++m_nodes;
      if (manager) {
        CPaintManagerUI::ResourceEntry entry{tag, {}};
        for (const auto* a = child->FirstAttribute(); a; a = a->Next())
          entry.attributes.emplace_back(Wide(a->Name()), Wide(a->Value()));
        manager->AddResourceEntry(std::move(entry));
      }
      continue;
    }
    ParseControl(*child, manager, depth, parent);
  }
}

void CDialogBuilder::ParseControl(const tinyxml2::XMLElement& element, CPaintManagerUI* manager, int depth,
                                  CContainerUI& parent) {
  const std::wstring tag = Wide(element.Name());
  if (EqualsNoCase(tag, L"Include")) {
    ExpandInclude(element, manager, depth, parent);
    return;
  }
  // Include elements skip this check, as ExpandInclude tests Full itself and counts passes rather
  // than the element.
  if (Full() || !TakeText(element)) return;
  ++m_nodes;

  const bool hasChildren = element.FirstChildElement() != nullptr;
  std::unique_ptr<CControlUI> control = CControlFactory::GetInstance().CreateControl(tag);
  if (!control) {
    // Unknown tags still take part in the tree so that names inside them can be found.
    if (hasChildren) control = std::make_unique<CContainerUI>();
    else control = std::make_unique<CControlUI>();
  }
  control->SetTag(tag);
  // The layout's <Default> for the tag comes first; the element's own attributes override it.
  if (manager) manager->ApplyDefaults(*control, tag);
  for (const auto* a = element.FirstAttribute(); a; a = a->Next())
    control->SetAttribute(Wide(a->Name()), Wide(a->Value()));

  CControlUI* added = parent.Add(std::move(control));
  // Like the kit it stands in for, children of a control that holds none are dropped.
  if (hasChildren && added->IsContainer())
    ParseChildren(element, manager, false, depth, static_cast<CContainerUI&>(*added));
}

void CDialogBuilder::ExpandInclude(const tinyxml2::XMLElement& element, CPaintManagerUI* manager, int depth,
                                   CContainerUI& parent) {
  if (Full()) return;
  const std::wstring source = Wide(element.Attribute("source"));
  // The top file runs at depth 0 and each pass adds one, so a file that includes itself stops
  // after eight nested copies and is listed as included too deep.
  if (depth >= kMaxIncludeDepth) {
    m_skipped.push_back(source + L": included too deep");
    return;
  }
  int count = 1;
  // atoi gives 0 for text that is not a number, and then no pass runs, as for any negative count.
  if (const char* c = element.Attribute("count")) count = std::atoi(c);
  std::string bytes;
  if (source.empty() || !CPaintManagerUI::LoadResourceFile(source, bytes)) {
    m_skipped.push_back(source + L": not found");
    return;
  }
  // Each pass counts as a node, so even a huge count stops at kMaxNodes.
  for (int i = 0; i < count && !Full(); ++i) {
    ++m_nodes;
    std::wstring error;
    if (!ParseDocument(bytes, manager, false, depth + 1, parent, error)) {
      m_skipped.push_back(source + L": " + error);
      // The same bytes would fail the same way, so the remaining repetitions are not tried.
      return;
    }
  }
}

bool CDialogBuilder::TakeText(const tinyxml2::XMLElement& element) {
  if (m_textFull) return false;
  std::size_t text = 0;
  for (const auto* a = element.FirstAttribute(); a; a = a->Next())
    text += std::strlen(a->Name()) + std::strlen(a->Value());
  // Written as a subtraction so the sum cannot overflow; m_text never passes kMaxLayoutText, so
  // the subtraction never wraps. With 10 bytes left, an element of 11 bytes fails and latches
  // m_textFull.
  if (text > kMaxLayoutText - m_text) {
    m_textFull = true;
    return false;
  }
  m_text += text;
  return true;
}
