/*
 * Turns template text into a checked, expanded JSON tree and builds game objects from it.
 * ParseText refuses text that is too large or nested too deep, FromJson runs Expand over the tree
 * to drop wrong keys and merge nested templates in, and Instantiate has Build create the objects
 * and components. References between nodes are queued in a LoadContext while components load and
 * resolved once the copy is complete. The readers in fields, which take component values out of
 * the JSON, leave the caller's default alone when a key is missing or of the wrong kind.
 */
#include "engine/assets/Prefab.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"

namespace eng {
using nlohmann::json;

namespace {
// Paths of the templates being expanded right now, outermost first. FromJson pushes and pops it to
// notice a template that reaches itself; it is one plain static, so loads must not run on several
// threads at once.
std::vector<std::string>& LoadingStack() {
  static std::vector<std::string> s;
  return s;
}

// A JSON pointer step: "~" and "/" escaped as RFC 6901 has it.
std::string Step(const std::string& at, const std::string& key) {
  // The key "a/b" under "/set" becomes "/set/a~1b", so a slash in a key is not read as another
  // step.
  std::string k;
  for (char c : key) {
    if (c == '~') k += "~0";
    else if (c == '/') k += "~1";
    else k += c;
  }
  return at + "/" + k;
}
std::string Step(const std::string& at, size_t index) { return at + "/" + std::to_string(index); }

// What a wrong value was, short enough for one log line.
std::string Shown(const json& v) {
  // The replace handler matters: by default dump throws on invalid UTF-8, and this runs while
  // reporting bad input. Longer texts are cut to 37 characters plus three dots, 40 in all.
  std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

// Refuses NaN and infinities as well as far values, on each axis.
bool InRange(const Vec3& v) {
  auto ok = [](float x) { return std::isfinite(x) && std::fabs(x) <= Prefab::kMaxCoordinate; };
  return ok(v.x) && ok(v.y) && ok(v.z);
}

// Checks and expands one template's JSON in place. Node walks the tree and calls Merge to lay a
// node over the nested template it names; path labels the messages, and error holds the reason
// when Node returns false.
struct Expand {
  std::string path;
  std::string error;

  // "template P, at /children/2/name: expected a text, got 5; ignored"
  void Skipped(const std::string& at, const char* expected, const json& got, const char* what, bool severe) const {
    std::string line = "template " + path + ", at " + (at.empty() ? std::string("/") : at) + ": expected " + expected +
                       ", got " + Shown(got) + "; " + what;
    // Severe is for lost structure, such as a component, a child or an edit; a single bad node key
    // is only a warning.
    if (severe) log::Error(line);
    else log::Warning(line);
  }

  // Follows child names from node. Empty parts are skipped, so "" gives node itself and "a//b"
  // equals "a/b"; among children of the same name the first wins. The result points into the tree
  // and must not be kept while its sibling list grows.
  json* FindChild(json& node, const std::string& childPath) {
    json* cur = &node;
    size_t start = 0;
    while (start < childPath.size()) {
      size_t slash = childPath.find('/', start);
      std::string part = childPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      start = slash == std::string::npos ? childPath.size() : slash + 1;
      if (part.empty()) continue;
      json* next = nullptr;
      if (auto it = cur->find("children"); it != cur->end() && it->is_array())
        for (auto& c : *it)
          if (auto n = c.find("name"); n != c.end() && n->is_string() && n->get_ref<const std::string&>() == part) {
            next = &c;
            break;
          }
      if (!next) return nullptr;
      cur = next;
    }
    return cur;
  }

  // Applies the keys of `over` on top of `base` (both checked and expanded).
  void Merge(json& base, const json& over) {
    for (auto& [k, v] : over.items()) {
      // The "prefab" key has done its work once base is loaded, and "set" has to wait until the
      // other keys are merged.
      if (k == "prefab" || k == "set") continue;
      if (k == "components") {
        if (!base.contains("components")) base["components"] = json::array();
        for (auto& c : v) {
          const std::string& type = c["type"].get_ref<const std::string&>();
          auto& list = base["components"];
          // Components are matched by type and merged field by field: base {a: 1, b: 2} under {b:
          // 3} gives {a: 1, b: 3}. If base holds two of the same type, only the first is changed.
          // Reading "type" without a check relies on Node having dropped entries that lack it.
          auto it = std::find_if(list.begin(), list.end(), [&](const json& b) { return b["type"] == type; });
          if (it == list.end()) list.push_back(c);
          else
            for (auto& [fk, fv] : c.items()) (*it)[fk] = fv;
        }
      } else if (k == "children") {
        if (!base.contains("children")) base["children"] = json::array();
        // Children are added, never matched by name; changing a child the nested template already
        // has takes a "set" edit.
        for (auto& c : v) base["children"].push_back(c);
      } else {
        base[k] = v;
      }
    }
    // Edits run last, so their paths can also reach children appended above. The target is looked
    // up afresh for each edit, because an earlier edit may have grown a list and moved its nodes.
    if (auto set = over.find("set"); set != over.end()) {
      for (auto& [childPath, edits] : set->items()) {
        json* target = FindChild(base, childPath);
        if (!target) {
          log::Warning("template " + path + ": \"set\" names no node \"" + childPath + "\"");
          continue;
        }
        Merge(*target, edits);
      }
    }
  }

  // Checks the kind of every key the loader reads; what is wrong is named
  // and dropped (a key keeps its default, a component, child or edit is
  // skipped). Only a template that cannot be read at all fails.
  bool Node(json& node, int depth, const std::string& at, bool expandPrefab) {
    // Checked before any descent, which bounds the recursion. The root is depth 0, and both
    // children and edits count one level deeper.
    if (depth > Prefab::kMaxDepth) return Fail("nodes nest deeper than " + std::to_string(Prefab::kMaxDepth) + " at " + at);
    auto dropKey = [&](const char* key, const char* expected) {
      // Reported before erasing, since the message shows the value. Erasing also ends the caller's
      // iterator, which is why every check below does its own find.
      Skipped(Step(at, key), expected, node[key], "ignored", false);
      node.erase(key);
    };
    if (auto it = node.find("name"); it != node.end() && !it->is_string()) dropKey("name", "a text");
    if (auto it = node.find("tag"); it != node.end() && !it->is_string()) dropKey("tag", "a text");
    if (auto it = node.find("layer"); it != node.end() && !it->is_string() && !it->is_number_integer())
      dropKey("layer", "a layer name or number");
    if (auto it = node.find("active"); it != node.end() && !it->is_boolean()) dropKey("active", "true or false");
    for (const char* key : {"position", "euler", "scale"}) {
      Vec3 v;
      // ToVec3 also takes two numbers, so [4, 5] passes as (4, 5, 0). The range limit applies to
      // euler and scale too, not just position.
      if (auto it = node.find(key); it != node.end() && (!fields::ToVec3(*it, v) || !InRange(v)))
        dropKey(key, "[x, y, z] within 100000 units");
    }
    if (auto it = node.find("components"); it != node.end()) {
      if (!it->is_array()) {
        Skipped(Step(at, "components"), "a list", *it, "components skipped", true);
        node.erase("components");
      } else {
        // Good entries move to a new list instead of bad ones being erased, so i still matches the
        // position in the source list when a message names it.
        json kept = json::array();
        for (size_t i = 0; i < it->size(); ++i) {
          json& c = (*it)[i];
          auto type = c.is_object() ? c.find("type") : c.end();
          if (!c.is_object() || type == c.end() || !type->is_string())
            Skipped(Step(Step(at, "components"), i), "a component {\"type\": ClassName, ...}", c, "component skipped", true);
          else
            kept.push_back(std::move(c));
        }
        *it = std::move(kept);
      }
    }
    if (auto it = node.find("children"); it != node.end()) {
      if (!it->is_array()) {
        Skipped(Step(at, "children"), "a list of nodes", *it, "children skipped", true);
        node.erase("children");
      } else {
        json kept = json::array();
        for (size_t i = 0; i < it->size(); ++i) {
          json& c = (*it)[i];
          std::string cat = Step(Step(at, "children"), i);
          if (!c.is_object()) {
            Skipped(cat, "a node (an object)", c, "child skipped", true);
            continue;
          }
          // Each child expands its own nested template here, before this node's is merged. A false
          // return means the depth limit was passed and gives up the whole template, unlike a bad
          // child, which is just left out.
          if (!Node(c, depth + 1, cat, true)) return false;
          kept.push_back(std::move(c));
        }
        *it = std::move(kept);
      }
    }
    if (auto it = node.find("set"); it != node.end()) {
      if (!it->is_object()) {
        Skipped(Step(at, "set"), "an object of {\"child/path\": {edits}}", *it, "edits skipped", true);
        node.erase("set");
      } else {
        json kept = json::object();
        for (auto& [k, edit] : it->items()) {
          std::string eat = Step(Step(at, "set"), k);
          if (!edit.is_object()) {
            Skipped(eat, "an object of node keys", edit, "edit skipped", true);
            continue;
          }
          // An edit has the shape of a node and gets the same checks, but its own "prefab" is not
          // expanded: it changes a node that exists already, and Merge skips that key.
          if (!Node(edit, depth + 1, eat, false)) return false;
          kept[k] = std::move(edit);
        }
        *it = std::move(kept);
      }
    }
    if (!expandPrefab) return true;
    if (auto it = node.find("prefab"); it != node.end()) {
      if (!it->is_string()) {
        Skipped(Step(at, "prefab"), "a template path", *it, "ignored", true);
        node.erase("prefab");
        return true;
      }
      std::string nested = *it;
      auto p = Resources::LoadPrefab(nested);
      // If the nested template can't be had, the node survives with its own keys alone, and the
      // rest of the template still loads.
      if (!p) {
        log::Error("template " + path + ": nested template " + nested + " is missing or malformed");
        node.erase("prefab");
        return true;
      }
      // Works on a copy, so the nested template stays as it was for its other users. The node's
      // own keys are laid on top and win: its "name" or "position" replaces the nested root's.
      json base = p->root();
      Merge(base, node);
      node = std::move(base);
    }
    return true;
  }

  // Returns false so that a check can record its reason and leave in one statement.
  bool Fail(const std::string& why) {
    error = why;
    return false;
  }
};

// The deepest nesting of arrays and objects in JSON text, without parsing it
// (so that a hostile file never reaches a recursive step).
size_t Nesting(std::string_view text) {
  // Brackets inside strings don't count: [{"a": "[["}] has depth 2. Stray closing brackets are
  // left for the parser to report and never take depth below zero.
  size_t depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skips the escaped character, so \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

void ApplyPlacement(GameObject& go, const json& n, const std::string& src) {
  Vec3 v;
  if (n.contains("position") && fields::ToVec3(n["position"], v)) go.transform().SetLocalPosition(v);
  if (n.contains("euler") && fields::ToVec3(n["euler"], v)) go.transform().SetLocalEulerAngles(v);
  if (n.contains("scale") && fields::ToVec3(n["scale"], v)) go.transform().SetLocalScale(v);
  if (n.contains("tag") && n["tag"].is_string()) go.SetTag(n["tag"]);
  if (n.contains("layer")) {
    int l = -1;
    if (n["layer"].is_string()) l = Layers::NameToLayer(n["layer"]);
    else if (n["layer"].is_number_integer()) l = n["layer"];
    // Also catches the -1 that l keeps when the value is neither a text nor an integer. The object
    // then stays on the layer it had.
    if (l < 0 || l > 31) log::Warning("template " + src + ": unknown layer " + n["layer"].dump() + " on " + go.name());
    else go.SetLayer(l);
  }
}

GameObject* Build(const json& n, Transform* parent, GameObject* root, const std::string& src,
                  std::vector<std::unique_ptr<LoadContext>>& ctxs, bool isRoot) {
  // Makes the object, then its components, then its children, depth first. ctxs gathers one
  // context per component for the whole copy, since a component may refer to a node that is built
  // after it.
  auto name = n.find("name");
  GameObject* go = World::Get().CreateObject(
      name != n.end() && name->is_string() ? name->get<std::string>() : std::string("GameObject"), parent);
  if (isRoot) {
    go->SetActive(false);  // no lifecycle until the whole copy is built
    root = go;
  } else if (n.contains("active") && n["active"].is_boolean()) {
    go->SetActive(n["active"].get<bool>());
  }
  ApplyPlacement(*go, n, src);
  if (n.contains("components"))
    for (auto& c : n["components"]) {
      const std::string type = c["type"].get<std::string>();
      auto comp = ComponentRegistry::Create(type);
      if (!comp) {
        log::Error("template " + src + ": unknown component type " + type + " on " + go->name());
        continue;
      }
      // Attached before loading, so Load runs on a component that already has its object; raw is
      // needed because ownership moves away here.
      Component* raw = go->Attach(std::move(comp));
      // Each context has its own heap allocation because BindNode's queued functions capture its
      // address, which must hold while the vector grows.
      ctxs.push_back(std::make_unique<LoadContext>(*go, *root, src));
      // An exception costs only the fields not yet read: the component stays attached, references
      // it had already queued are still resolved, and the build goes on.
      try {
        raw->Load(c, *ctxs.back());
      } catch (const std::exception& e) {
        log::Error("template " + src + ": bad fields for " + type + " on " + go->name() + ": " + e.what());
      } catch (...) {
        log::Error("template " + src + ": bad fields for " + type + " on " + go->name());
      }
    }
  if (n.contains("children"))
    for (auto& c : n["children"]) Build(c, &go->transform(), root, src, ctxs, false);
  return go;
}
}  // namespace

std::optional<json> Prefab::ParseText(std::string_view text, const std::string& path) {
  if (text.size() > kMaxBytes) {
    log::Error("template " + path + " is " + std::to_string(text.size()) + " bytes, more than the limit of " +
               std::to_string(kMaxBytes));
    return std::nullopt;
  }
  // Runs before parsing, as the parsed tree is later walked recursively. A depth of exactly
  // kMaxNesting still passes.
  if (Nesting(text) > kMaxNesting) {
    log::Error("malformed template " + path + ": arrays and objects nest deeper than " + std::to_string(kMaxNesting));
    return std::nullopt;
  }
  try {
    return json::parse(text);
  } catch (const std::exception& e) {
    log::Error("malformed template " + path + ": " + e.what());
    return std::nullopt;
  }
}

std::shared_ptr<Prefab> Prefab::FromJson(json j, const std::string& path) {
  auto& stack = LoadingStack();
  // With a and b on the stack, a second a means the template contains itself, and expanding it
  // would never end.
  if (std::find(stack.begin(), stack.end(), path) != stack.end()) {
    log::Error("template " + path + " includes itself");
    return nullptr;
  }
  stack.push_back(path);
  Expand ex{path, {}};
  bool ok = false;
  json root;
  if (!j.is_object()) {
    ex.error = "the root is not an object";
  } else {
    // Catching here also makes sure the pop below runs. A path left on the stack would make every
    // later load of it look like a cycle.
    try {
      root = std::move(j);
      ok = ex.Node(root, 0, "", true);
    } catch (const std::exception& e) {
      ex.error = e.what();
      ok = false;
    }
  }
  stack.pop_back();
  if (!ok) {
    log::Error("malformed template " + path + ": " + ex.error);
    return nullptr;
  }
  auto p = std::make_shared<Prefab>();
  p->root_ = std::move(root);
  p->path_ = path;
  return p;
}

// Returns a reference, so the fallback is static; a name from the template lives as long as this
// Prefab.
const std::string& Prefab::name() const {
  static const std::string fallback = "GameObject";
  auto it = root_.find("name");
  return it != root_.end() && it->is_string() ? it->get_ref<const std::string&>() : fallback;
}

GameObject* Prefab::Instantiate(Transform* parent) const {
  std::vector<std::unique_ptr<LoadContext>> ctxs;
  GameObject* go = Build(root_, parent, nullptr, path_, ctxs, true);
  // The order matters: every node exists by now, so references can be resolved, and the root is
  // still inactive, so they are filled in before any lifecycle call sees them.
  for (auto& c : ctxs) c->RunPending();
  // A missing "active" counts as true. Build left the root inactive whatever the template says, so
  // its value is applied here.
  bool active = !root_.contains("active") || !root_["active"].is_boolean() || root_["active"].get<bool>();
  go->SetActive(active);
  return go;
}

std::shared_ptr<Prefab> Prefab::Part(const std::string& nodePath) const {
  // Matches names as Expand::FindChild does: empty parts are skipped and the first child of a name
  // wins. An empty path gives a copy of the whole template.
  const json* node = &root_;
  size_t from = 0;
  while (from < nodePath.size()) {
    size_t slash = nodePath.find('/', from);
    std::string part = nodePath.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    from = slash == std::string::npos ? nodePath.size() : slash + 1;
    if (part.empty()) continue;
    const json* next = nullptr;
    if (auto it = node->find("children"); it != node->end() && it->is_array())
      for (auto& c : *it)
        if (auto n = c.find("name"); n != c.end() && n->is_string() && n->get_ref<const std::string&>() == part) {
          next = &c;
          break;
        }
    if (!next) {
      log::Error("template " + path_ + " has no node " + nodePath);
      return nullptr;
    }
    node = next;
  }
  auto p = std::make_shared<Prefab>();
  p->root_ = *node;  // already expanded
  // Only a label for messages: part "arm/hand" of "rig" is called "rig/arm/hand".
  p->path_ = path_ + "/" + nodePath;
  return p;
}

// ---- LoadContext ----

GameObject* LoadContext::Resolve(const std::string& path) const {
  // Paths start at the component's own node, or at the root of the copy after a leading slash.
  // From node /a/b, "../c" is /a/c; "" is the node itself and "/" the root.
  Transform* cur = &node_->transform();
  size_t start = 0;
  if (!path.empty() && path[0] == '/') {
    cur = &root_->transform();
    start = 1;
  }
  while (start < path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    start = slash == std::string::npos ? path.size() : slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Stops at the root of the copy, so a reference can't climb to the object it was
      // instantiated under.
      if (cur == &root_->transform() || !cur->parent()) return nullptr;
      cur = cur->parent();
      continue;
    }
    cur = cur->Find(part);
    if (!cur) return nullptr;
  }
  return &cur->gameObject();
}

void LoadContext::BindNode(const std::string& path, Ref<GameObject>& out) {
  // Keeps the address of out, so out must stay in place until RunPending: a component's member
  // will do, a local or an element of a growing vector won't. If nothing is found, out is still
  // assigned, from a null pointer.
  auto* o = &out;
  std::string p = path;
  pending_.push_back([this, o, p] {
    GameObject* g = Resolve(p);
    if (!g) Warn("node reference \"" + p + "\" not found");
    *o = Ref<GameObject>(g);
  });
}

void LoadContext::Warn(const std::string& text) const {
  log::Warning("template " + source_ + ", " + node_->name() + ": " + text);
}

void LoadContext::RunPending() {
  // The list is moved out first, so a function that binds another node adds to a fresh pending_
  // instead of the vector being walked. Such additions wait for the next call.
  auto list = std::move(pending_);
  pending_.clear();
  for (auto& f : list) f();
}

// ---- field readers ----

namespace fields {
namespace {
// Always returns false, so a reader can report and leave in one statement.
bool Wrong(const json& j, const char* key, const char* what, LoadContext* ctx) {
  if (ctx) ctx->Warn(std::string("field \"") + key + "\" should be " + what + ", got " + j.dump());
  else log::Warning(std::string("field \"") + key + "\" should be " + what);
  return false;
}
}  // namespace

bool ToVec3(const json& j, Vec3& out) {
  if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
  for (auto& x : j)
    if (!x.is_number()) return false;
  // Written only after every element has passed, so a failure leaves out untouched. A missing
  // third number becomes z = 0.
  out = Vec3(j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.0f);
  return true;
}

bool ToColor(const json& j, Color& out) {
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (auto& x : j)
      if (!x.is_number()) return false;
    // Array components are taken as they are, with no clamping or scaling; a missing alpha is 1.
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
    return true;
  }
  if (j.is_string()) {
    std::string s = j;
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) return false;
    // Hex pairs are scaled from 0-255 to 0-1, with alpha opaque unless given: "#ff8000" gives (1,
    // 0.502, 0, 1). The "#" is optional.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < s.size() / 2; ++i) {
      try {
        v[i] = static_cast<unsigned>(std::stoul(s.substr(i * 2, 2), nullptr, 16));
      } catch (...) {
        return false;
      }
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
  }
  return false;
}

// The pattern for all the readers: a missing key returns false silently, a wrong kind returns
// false with a warning, and out changes only on true. Callers can therefore pass a member that
// already holds its default.
bool Read(const json& j, const char* key, float& out, LoadContext* ctx) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (!it->is_number()) return Wrong(*it, key, "a number", ctx);
  out = it->get<float>();
  return true;
}
bool Read(const json& j, const char* key, double& out, LoadContext* ctx) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (!it->is_number()) return Wrong(*it, key, "a number", ctx);
  out = it->get<double>();
  return true;
}
bool Read(const json& j, const char* key, int& out, LoadContext* ctx) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  // A number written with a fraction, even 3.0, is not an integer here and is refused, while the
  // float reader takes 3 and 3.0 alike.
  if (!it->is_number_integer()) return Wrong(*it, key, "an integer", ctx);
  out = it->get<int>();
  return true;
}
bool Read(const json& j, const char* key, bool& out, LoadContext* ctx) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (!it->is_boolean()) return Wrong(*it, key, "true or false", ctx);
  out = it->get<bool>();
  return true;
}
bool Read(const json& j, const char* key, std::string& out, LoadContext* ctx) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (!it->is_string()) return Wrong(*it, key, "a text", ctx);
  out = it->get<std::string>();
  return true;
}
bool Read(const json& j, const char* key, Vec2& out, LoadContext* ctx) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  Vec3 v;
  // The size is checked first because ToVec3 would accept three numbers too.
  if (!it->is_array() || it->size() != 2 || !ToVec3(*it, v)) return Wrong(*it, key, "[x, y]", ctx);
  out = Vec2(v.x, v.y);
  return true;
}
bool Read(const json& j, const char* key, Vec3& out, LoadContext* ctx) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  // Two numbers are enough here as well, with z set to 0.
  if (!ToVec3(*it, out)) return Wrong(*it, key, "[x, y, z]", ctx);
  return true;
}
bool Read(const json& j, const char* key, Color& out, LoadContext* ctx) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (!ToColor(*it, out)) return Wrong(*it, key, "a colour", ctx);
  return true;
}
bool Read(const json& j, const char* key, std::vector<float>& out, LoadContext* ctx) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (!it->is_array()) return Wrong(*it, key, "a list of numbers", ctx);
  // Collected on the side, so one bad element rejects the whole list and out keeps its old
  // contents instead of half of the new ones.
  std::vector<float> v;
  for (auto& x : *it) {
    if (!x.is_number()) return Wrong(*it, key, "a list of numbers", ctx);
    v.push_back(x.get<float>());
  }
  out = std::move(v);
  return true;
}
bool Read(const json& j, const char* key, std::vector<std::string>& out, LoadContext* ctx) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (!it->is_array()) return Wrong(*it, key, "a list of texts", ctx);
  // As with numbers, the list is taken whole or not at all; an empty list is valid and clears out.
  std::vector<std::string> v;
  for (auto& x : *it) {
    if (!x.is_string()) return Wrong(*it, key, "a list of texts", ctx);
    v.push_back(x.get<std::string>());
  }
  out = std::move(v);
  return true;
}
}  // namespace fields

}  // namespace eng
