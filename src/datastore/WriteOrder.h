#pragma once

#include "db/Database.h"

#include <vector>

namespace vestrel::datastore {

// Two jobs that write the same files, each holding one and waiting for the other's, would both wait until one
// is refused. So a job that writes more than one data file takes their write locks at the start of its
// transaction, in this one order: the family file, the register, the applicants, the look-up lists, the
// ministries, then any other file (the system file) by its path. A job writing one file, or the family file
// and then the ministries, keeps the order by writing them in it.
void LockInWriteOrder(std::vector<db::Database> files);

} // namespace vestrel::datastore
