#pragma once

namespace novra::lookup {

// Whether a single-selection lookup shows its search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The same choice for TF_PesquisaMultiplaSelecao5.
enum pgStyleMultiplaSelecao { pgSingleMultiplaSelecao = 0, pgWordSearchMultiplaSelecao = 1 };

} // namespace novra::lookup
