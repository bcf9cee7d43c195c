// Makes the record class of every definition file known to the content loader.
#pragma once

// Registers one factory per row of the definition-file table (data/z_def_files.h). Safe to call
// again; the content singleton calls it when it is made.
void register_definition_classes();
