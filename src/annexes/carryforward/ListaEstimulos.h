#pragma once
// The stimuli in force for the request's format, read from CAT_ESTIMULOS, as the two-column
// drop-down of the stimulus annexes ("CLAVE", "DESCRIPCIÓN"): a cell stores the key and shows
// the description. ANEXO 8C, 9C and 10F use it.

#include <QString>

#include "annexes/framework/AnnexDefinition.h"
#include "annexes/framework/AnnexMessage.h"
#include "grid/GridDropDown.h"

namespace q7305 {

class ListaEstimulos : public GridDropDown {
 public:
  enum Col { CLAVE, DESCRIPCION };

  explicit ListaEstimulos(QObject* parent = nullptr);

  // Replaces the rows with the stimuli in force (no withdrawal date) whose FORMATOS names
  // the request's format, in the order the catalog gives them; the number of rows. The
  // format is the identifier's last two characters: anything but "32" or "41" lists none.
  int cargar(const QString& idSolicitud);

  // Shown when no stimulus is in force for the format (the window then binds no rows).
  static annex::Message sinEstimulos();
  // A stimulus of another concept: the text its cell shows names "OTRO".
  static bool esOtro(const QString& descripcion);
  // The direct stimulus, left out of the partial sums of ANEXO 10F.
  static const QString kDirecto;

  // The column of the year in which a stimulus originated: four digits, centred.
  static annex::GridColumnDef ejercicioOrigen(const char* field, const QString& help,
                                              const QString& band);
};

}  // namespace q7305
