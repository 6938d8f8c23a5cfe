#pragma once

#include "Projects/ProjectBuilder.h"

#include <CoreUtils/Cubemap.h>
#include <ProjectHierarchy/Sitemap.h>

#include <optional>

// Short ways to put the things that a viewer folder shows into a project. All of them throw when they fail.

namespace Testing {

/// The bytes that a project stores for a picture. The last two arguments are the writer's options of those names.
std::string Encode(const Tav::Matrix& image, const char* imageType, std::optional<int32_t> pixelType = {});
std::string Encode(const Tav::Cubemap& cube, const char* imageType, std::optional<int32_t> pixelType = {});

void AddLayer(const Tav::ProjHier::Setup& setup, const char* layer, std::string_view bytes);
void AddPointFile(const Tav::ProjHier::Setup& setup, int face, std::string_view bytes);
void AddMask(const Tav::ProjHier::Setup& setup, int face, std::string_view bytes);

// These give the new object's id.
uint64_t AddSitemap(const ProjectBuilder& builder, Tav::ProjHier::SitemapRec sitemap,
                    const std::vector<Tav::ProjHier::Setup>& shown);
uint64_t AddGeotag(const ProjectBuilder& builder, const char* name, const Tav::ProjHier::Vector3& position,
                   const Tav::PropertyContainer& metadata, uint64_t assetId,
                   const std::vector<Tav::ProjHier::Setup>& visibleFrom = {});

/// A tree of texts.
Tav::PropertyContainer Texts(std::initializer_list<std::pair<const char*, std::string>> entries);

} // namespace Testing
