// Reading the JSON replies of the maker's services without trusting their shape: a value of the
// wrong type reads as the reader's default (0 or the empty text) instead of failing.
#pragma once
#include <string>
#include <string_view>

#include <json/json.h>

namespace services {

struct JsonParse {
  bool ok = false;     // the reader's result
  std::string errors;  // the reader's error text
  Json::Value root;
};
JsonParse ParseJson(std::string_view text);

// The member of an object; null for a missing member or when `object` is no object.
const Json::Value& Member(const Json::Value& object, const char* key);
int IntMember(const Json::Value& object, const char* key);
// Strings as they are; numbers and booleans in the reader's text form; anything else empty.
std::string TextMember(const Json::Value& object, const char* key);
// The elements of an array member; an empty array for anything else.
const Json::Value& ArrayMember(const Json::Value& object, const char* key);

}  // namespace services
