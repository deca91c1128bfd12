#pragma once
// The module's shared lookup dialogs, which the report forms reach through
// their globals, for a test that runs the forms without the module.
#include "lookup/F_PesquisaGlobal5.h"
#include "lookup/F_PesquisaGlobal5Report.h"

namespace novra_test {

struct LookupDialogs {
    LookupDialogs()
    {
        novra::lookup::F_PesquisaGlobal5 = new novra::lookup::TF_PesquisaGlobal5;
        novra::lookup::F_PesquisaGlobal5Report = new novra::lookup::TF_PesquisaGlobal5Report;
    }
    ~LookupDialogs()
    {
        delete novra::lookup::F_PesquisaGlobal5;
        novra::lookup::F_PesquisaGlobal5 = nullptr;
        delete novra::lookup::F_PesquisaGlobal5Report;
        novra::lookup::F_PesquisaGlobal5Report = nullptr;
    }
    LookupDialogs(const LookupDialogs &) = delete;
    LookupDialogs &operator=(const LookupDialogs &) = delete;
};

} // namespace novra_test
