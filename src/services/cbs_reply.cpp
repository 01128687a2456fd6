#include "services/cbs_reply.h"

#include "services/json_reply.h"

namespace services {
namespace {

// An error reply names "code" and its code is not 200. Only an object has members: an array,
// the success form, is never an error reply even when its texts mention "code".
bool IsErrorReply(std::string_view text, const Json::Value& root) {
  if (text.find("\"code\"") == std::string_view::npos || !root.isObject()) return false;
  const Json::Value& code = Member(root, "code");
  return !(code.isNumeric() && code.asDouble() == 200);
}

template <class Reply>
Json::Value Read(std::string_view text, Reply& reply) {
  JsonParse parse = ParseJson(text);
  reply.parseOk = parse.ok;
  reply.errorLength = parse.errors.size();
  if (!parse.ok || !parse.errors.empty()) reply.status = CbsStatus::NotParsed;
  else if (IsErrorReply(text, parse.root)) reply.status = CbsStatus::ErrorReply;
  else reply.status = CbsStatus::Ok;
  if (reply.status != CbsStatus::Ok || !parse.root.isArray()) return Json::Value(Json::arrayValue);
  return std::move(parse.root);
}

}  // namespace

PrivacyReply ParsePrivacyReply(std::string_view text) {
  PrivacyReply reply;
  for (const Json::Value& e : Read(text, reply)) {
    PrivacyEntry entry;
    entry.langCode = TextMember(e, "lang_code");
    for (const Json::Value& u : ArrayMember(e, "urls")) entry.urls.push_back({TextMember(u, "field"), TextMember(u, "url")});
    reply.entries.push_back(std::move(entry));
  }
  return reply;
}

BannerReply ParseBannerReply(std::string_view text) {
  BannerReply reply;
  for (const Json::Value& e : Read(text, reply)) {
    reply.entries.push_back(
        {TextMember(e, "banner_url"), TextMember(e, "jump_url"), TextMember(e, "prompt"), IntMember(e, "sort")});
  }
  return reply;
}

}  // namespace services
