// report.h — the host's output: one event a line on stdout, tab-separated key=value fields, the event name
// first. Tab, newline, carriage return and backslash in values are written as \t \n \r \\, so that every
// line splits cleanly on tabs and every value reads back exactly.
#pragma once

#include <string>

class Event {
  public:
    explicit Event(const char *name);
    Event &text(const char *key, const std::string &value);
    Event &number(const char *key, long long value);
    Event &hex(const char *key, unsigned long long value);
    Event &yesNo(const char *key, bool value);
    // Writes the line and flushes it, so that nothing is lost if the plug-in takes the process down.
    void emit();

  private:
    std::string line;
};

// Lines end in a bare newline even though the C run-time would write carriage returns in text mode.
void useBinaryStdout();
