// The texts a host, a page or a configuration may hand the program as an address, the hostile forms among
// them, and what each may become: a web address (opened in the browser), a mail address (the mail program)
// or nothing. One table for the rule itself and for every place that opens such a text.
#pragma once

#include <string>
#include <vector>

#include "framework/logic/web_link.h"

struct HostAddressRow {
    std::string text;
    bool web;   // IsWebLink: opened as a web address
    bool mail;  // IsWebOrMailAddress: opened by the web links that take mail addresses too
};

inline const std::vector<HostAddressRow>& HostAddressRows()
{
    static const std::vector<HostAddressRow> rows = {
        {"http://notice.example/today.html", true, true},
        {"HTTP://NOTICE.EXAMPLE/TODAY.HTML", true, true},
        {"https://notice.example:8443/a/b?x=1&y=2", true, true},
        {"http://[::1]/notice", true, true},
        {"http://notice.example/%22%20C:/marker.exe", true, true},  // escapes stay inside the address
        {"http://notice.example/行情/公告", true, true},
        // Programs and files spelled to pass a look at the first letters.
        {"http\\..\\..\\marker.exe", false, false},
        {"http..\\marker.exe", false, false},
        {"https\\..\\marker.exe", false, false},
        {"http:/notice.example/a", false, false},
        {"http:\\\\notice.example\\a", false, false},
        {"http://notice.example\\..\\..\\marker.exe", false, false},
        {"http://", false, false},
        {"http:///C:/marker.exe", false, false},
        {"http://-notice.example/", false, false},
        {"httpx://notice.example/", false, false},
        {"file:///C:/windows/notepad.exe", false, false},
        {"file:C:\\windows\\notepad.exe", false, false},
        {"FILE://host/share/tool.exe", false, false},
        {"\\\\host\\share\\tool.exe", false, false},
        {"C:\\windows\\notepad.exe", false, false},
        {"C:marker.exe", false, false},
        {"..\\marker.exe", false, false},
        {"../marker.exe", false, false},
        {"marker.exe", false, false},
        {"javascript:alert(1)", false, false},
        {"res://shdoclc.dll/about.htm", false, false},
        {"-url http://notice.example/", false, false},
        // What a command line would read as more than the address.
        {"http://notice.example/a\" C:\\marker.exe", false, false},
        {"http://notice.example/a C:\\marker.exe", false, false},
        {"http://notice.example/a\tb", false, false},
        {"http://notice.example/a\r\nC:\\marker.exe", false, false},
        {"http://notice.example/a|calc", false, false},
        {"http://notice.example/a^&calc", false, false},
        {"http://notice.example/a<b>", false, false},
        {"http://notice.example/{a}`b`", false, false},
        // Each byte the rule refuses, alone in an address that is plain otherwise.
        {"http://notice.example/a b", false, false},
        {"http://notice.example/a\"b", false, false},
        {"http://notice.example/a\\b", false, false},
        {"http://notice.example/a\rb", false, false},
        {"http://notice.example/a\nb", false, false},
        {"http://notice.example/a\x01"
         "b",
         false, false},
        {"http://notice.example/a\x7f"
         "b",
         false, false},
        {"http://notice.example/a<b", false, false},
        {"http://notice.example/a>b", false, false},
        {"http://notice.example/a^b", false, false},
        {"http://notice.example/a`b", false, false},
        {"http://notice.example/a{b", false, false},
        {"http://notice.example/a}b", false, false},
        {"http://notice.example/a|b", false, false},
        {"http://.notice.example/", false, false},
        {"http://notice.example/" + std::string(1000, 'a'), false, false},  // the shell's own buffer overflows
        {"http://notice.example/" + std::string(3000, 'a'), false, false},
        // Mail addresses: one address, no arguments.
        {"mailto:service@notice.example", false, true},
        {"MAILTO:service@notice.example", false, true},
        {"mailto:service@notice.example?attach=C:\\secret.txt", false, false},
        {"mailto:service@notice.example?subject=a&body=b", false, false},
        {"mailto:service@notice.example%3Fattach=C:/secret.txt", false, false},
        {"mailto:a@notice.example,b@notice.example", false, false},
        {"mailto:\"a b\"@notice.example", false, false},
        {"mailto:-a@notice.example", false, false},
        // Each reason a mail address is refused, alone.
        {"mailto:service.notice.example", false, false},
        {"mailto:@notice.example", false, false},
        {"mailto:service@", false, false},
        {"mailto:service@notice.example?", false, false},
        {"mailto:service@notice.example&", false, false},
        {"mailto:service@notice.example%", false, false},
        {"mailto:service@notice.example,", false, false},
        {"mailto:service@notice.example;", false, false},
        {"mailto:service@notice .example", false, false},
        {"mailto:service@notice.example\\", false, false},
        {"mailto:service@" + std::string(kWebLinkLimit - 15, 'a'), false, true},
        {"mailto:service@" + std::string(kWebLinkLimit - 14, 'a'), false, false},
        {"mailto:", false, false},
        {"", false, false},
    };
    return rows;
}
