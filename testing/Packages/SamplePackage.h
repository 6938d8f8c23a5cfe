#pragma once

#include "Packages/FurnishedRoom.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Testing {

struct SampleTag
{
    std::string id;
    std::string name;
    std::string description;
    /// In the frame of the tag's setup.
    std::optional<FurnishedRoom::Vector> position;
    /// The name and the bytes of the attachment, if the name is not empty.
    std::string filename;
    std::string content;
};

struct SampleSetup
{
    enum class Color
    {
        None,
        Plain,
        Hdr
    };

    std::string id;
    std::string name;
    FurnishedRoom::Viewpoint viewpoint;
    Color color = Color::Plain;
    bool hasIntensity = true;
    /// Range and validity.
    bool hasDepth = true;
    bool hasInfrared = true;
    std::vector<SampleTag> tags;
};

/// A field package of scans of the sample room.
struct SamplePackage
{
    /// Three setups with every layer, the second in HDR colour, and tags of every form.
    static SamplePackage Survey(int faceSize);

    /// One setup, "Centre", with nothing but colour and intensity.
    static SamplePackage Single(int faceSize, SampleSetup::Color color);

    /// Creates the folder if it is missing. Throws when a file cannot be written.
    void Write(const std::filesystem::path& folder) const;

    std::string jobName = "Sample room";
    /// Infrared faces have half this size, as thermal cameras are coarse.
    int faceSize = 256;
    std::vector<SampleSetup> setups;
};

} // namespace Testing
