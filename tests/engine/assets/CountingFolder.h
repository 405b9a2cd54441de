/*
 * Lets a test prove how a load reached its data: every call is passed on to a wrapped
 * FolderSource, and whole reads leave a mark in a map the test owns.
 */
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/assets/FolderSource.h"
#include "engine/assets/ResourceSource.h"

// A folder that counts the files read whole from it; ranges go straight to
// the folder, uncounted.
class CountingFolder : public eng::ResourceSource {
 public:
  CountingFolder(const std::string& root, std::map<std::string, int>& reads) : folder_(root), reads_(reads) {}
  std::optional<std::string> Read(const std::string& file) const override {
    // Counted before the read, so a failed attempt counts too.
    ++reads_[file];
    return folder_.Read(file);
  }
  std::optional<std::string> ReadRange(const std::string& file, std::uintmax_t offset, size_t bytes) const override {
    return folder_.ReadRange(file, offset, bytes);
  }
  bool IsFile(const std::string& file) const override { return folder_.IsFile(file); }
  std::optional<std::uintmax_t> Size(const std::string& file) const override { return folder_.Size(file); }
  const std::string& Where() const override { return folder_.Where(); }

 private:
  eng::FolderSource folder_;
  // Must outlive every Read made through this object.
  std::map<std::string, int>& reads_;
};
