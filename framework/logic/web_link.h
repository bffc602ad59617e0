// Which texts may leave the program as an address to open. A text from a host, a page or a configuration
// is handed to the shell or a browser only when it is a web address: the shell would start a program, open
// a file or a share, or pass the rest of the text to the browser's command line otherwise. Windows-free.
#pragma once

#include <cstddef>

// The longest address opened: the shell under Wine overflows a buffer of its own with an address of about
// a thousand characters, and a host's link is far shorter than this.
constexpr size_t kWebLinkLimit = 512;

// "http://" or "https://" (any case) followed by a host name (a letter or digit first, or "[" of an IPv6
// address), at most kWebLinkLimit bytes, and nothing a command line or a path would read: no blank or control
// character, no double quote, no backslash, none of < > ^ ` { | }.
bool IsWebLink(const char* text);

// A web link, or "mailto:" (any case) with one address and no arguments ("?", "&" or an escape "%" would let
// the mail program attach a file or fill a message).
bool IsWebOrMailAddress(const char* text);
